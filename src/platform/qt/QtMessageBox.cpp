/*
 * Shows a message in a modal Qt box on the user-interface thread, or prints it when there is no
 * QApplication.
 */
#include "platform/qt/QtMessageBox.h"

#include "platform/qt/UiThreadCalls.h"

#include <QApplication>
#include <QMessageBox>

#include <iostream>

namespace platform {

namespace {

void showOnGuiThread(const QString& text, const QString& caption)
{
    // Parented to the active window so it stays above the program's own windows.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

}  // namespace

void showQtMessageBox(const std::string& text, const std::string& caption)
{
    // The cast also gives null for a plain QCoreApplication, which cannot show widgets.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        std::cerr << caption << ": " << text << std::endl;
        return;
    }
    const QString qtext = QString::fromStdString(text);
    const QString qcaption = QString::fromStdString(caption);
    // The strings can be captured by reference because runOnUiThread returns only after the call
    // has run.
    runOnUiThread([&] { showOnGuiThread(qtext, qcaption); });
}

MessageBoxHandler installQtMessageBox()
{
    return replaceMessageBoxHandler(showQtMessageBox);
}

}  // namespace platform
