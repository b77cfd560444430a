#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <iostream>
#include <mutex>

namespace platform {

namespace {

std::mutex handlerMutex;
MessageBoxHandler& installedHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

void showOnGuiThread(const QString& text, const QString& caption)
{
    // Parented to the active window so it stays above the program's own windows.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

}  // namespace

void showMessageBox(const std::string& text, const std::string& caption)
{
    MessageBoxHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = installedHandler();
    }
    if (handler) {
        handler(text, caption);
        return;
    }
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        std::cerr << caption << ": " << text << std::endl;
        return;
    }
    const QString qtext = QString::fromStdString(text);
    const QString qcaption = QString::fromStdString(caption);
    if (QThread::currentThread() == app->thread())
        showOnGuiThread(qtext, qcaption);
    else
        QMetaObject::invokeMethod(app, [&] { showOnGuiThread(qtext, qcaption); }, Qt::BlockingQueuedConnection);
}

MessageBoxHandler replaceMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(handlerMutex);
    auto previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

}  // namespace platform
