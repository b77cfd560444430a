// The program as a screen reader reads it over the AT-SPI bus: a script
// (screen-reader.py) reads the first card's staff and the standing motive editor's
// rows from the running window as Orca does, and hears the entered note as the
// notification Orca speaks. Under another platform the test runs itself again
// under Xvfb on a private session bus with the AT-SPI bus up.

#include "app/window/MainWindow.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"

#include "app/MainWindowFixture.h"
#include "support/ScreenReaderBus.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace app_test;
using testing_support::onX11;
using testing_support::pump;
using testing_support::rerunUnderXvfbForScreenReader;
using testing_support::waitFor;

constexpr int kReaderDeadlineMs = 30000;  // reached only when the reader hears nothing
// Debian's Python, for which python3-pyatspi is made (another python3 may come first on the path).
#define kPython "/usr/bin/python3"

class ScreenReaderOnX11 : public ShownMainWindowOnX11 {
protected:
    void TearDown() override
    {
        if (reader.state() != QProcess::NotRunning) {
            reader.kill();
            reader.waitForFinished();
        }
        ShownMainWindowOnX11::TearDown();
    }

    // The reader's lines so far; the program answers its questions meanwhile.
    const QStringList& readerLines()
    {
        buffer += QString::fromUtf8(reader.readAllStandardOutput());
        lines = buffer.split('\n', Qt::SkipEmptyParts);
        return lines;
    }
    bool readerSaid(const QString& line)
    {
        return waitFor([&] { return readerLines().contains(line) || reader.state() == QProcess::NotRunning; },
                       kReaderDeadlineMs)
               && readerLines().contains(line);
    }
    QStringList linesStartingWith(const QString& prefix)
    {
        QStringList found;
        for (const QString& line : readerLines())
            if (line.startsWith(prefix))
                found.push_back(line.mid(prefix.size()));
        return found;
    }

    QProcess reader;
    QString buffer;
    QStringList lines;
};

TEST_F(ScreenReaderOnX11, ReadsTheCardTheEditorsRowsAndTheEnteredNoteAsOrcaDoes)
{
    if (std::system(kPython " -c 'import pyatspi' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-pyatspi is not installed";
    if (!onX11())
        return rerunUnderXvfbForScreenReader();
    ASSERT_TRUE(waitFor([] { return QAccessible::isActive(); })) << "Qt's bridge to the AT-SPI bus did not come up";
    ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));

    // The standing editor over the first card's start, as a click opens it.
    TUMotiveCanvas* canvas = window->getMotiveCards().front()->canvas;
    TMotive& motive = *canvas->getMotive();
    ASSERT_TRUE(motive.notes.empty());
    canvas->canvasMouseDown(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, 20, TUMotiveCanvas::kNoteRowBottom / 2);
    canvas->canvasMouseUp(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, 20, TUMotiveCanvas::kNoteRowBottom / 2);
    TVariantView* view = window->getEditorView();
    ASSERT_NE(view->getModel(), nullptr);
    ASSERT_TRUE(waitFor([this] { return window->isEditorVisible(); }));

    // What the program's interfaces say, which the reader must hear the same.
    QAccessibleInterface* staff = QAccessible::queryAccessibleInterface(canvas);
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(view);
    const QString cardBefore = staff->text(QAccessible::Name);
    EXPECT_TRUE(cardBefore.startsWith("Sentence 1, phrase A, motive 1: ")) << cardBefore.toStdString();
    QStringList rows;
    for (int i = 1; i < editor->childCount(); ++i)
        rows.push_back(editor->child(i)->text(QAccessible::Name));
    ASSERT_FALSE(rows.isEmpty());

    reader.start(kPython, {QStringLiteral(MOTIVO_SOURCE_DIR "/tests/app/window/screen-reader.py"),
                             QString::number(QCoreApplication::applicationPid())});
    ASSERT_TRUE(readerSaid("ready")) << readerLines().join('\n').toStdString();
    EXPECT_EQ(linesStartingWith("card: "), QStringList{cardBefore});
    EXPECT_EQ(linesStartingWith("row: "), rows);
    for (const QString& row : rows)
        EXPECT_TRUE(row == "rest" || row.endsWith(", chord tone") || row.endsWith(", not a chord tone"))
            << row.toStdString();

    // The bridge passes on only what a listener asked for, once the registry told
    // it: the edit position moves until the reader hears it.
    int tick = motive.getStartTime();
    ASSERT_TRUE(waitFor(
        [&] {
            canvas->setEditTime(tick);
            tick = tick == motive.getStartTime() ? motive.getStartTime() + 30 : motive.getStartTime();
            pump(50);
            return readerLines().contains("listening") || reader.state() == QProcess::NotRunning;
        },
        kReaderDeadlineMs))
        << readerLines().join('\n').toStdString();
    canvas->clearEditTime();

    // A click on the top note row of the waiting half enters its note.
    const auto* notes = dynamic_cast<const TNoteVariantStrategy*>(view->getOtherStrategy());
    ASSERT_NE(notes, nullptr);
    int pitch = NO_PITCH;
    for (const TScVariant& candidate : notes->getCandidates())
        if (!candidate.durations.empty() && candidate.durations.front() > 0)
            pitch = std::max(pitch, candidate.pitch);
    ASSERT_NE(pitch, NO_PITCH);
    const int x = view->otherHalf() == 1 ? TVariantView::kMiddleX + 40 : TVariantView::kMiddleX - 40;
    view->viewMouseDown(Qt::LeftButton, Qt::NoModifier, x, noteview::pitchRowTop(pitch) + 9);
    view->viewMouseUp();
    ASSERT_EQ(motive.notes.size(), 1u);
    const QString announcement = editor->child(0)->text(QAccessible::Name);
    EXPECT_TRUE(announcement.startsWith("Entered ")) << announcement.toStdString();

    // The reader reads the staff again once it heard the note, then ends.
    ASSERT_TRUE(waitFor([this] { return reader.state() == QProcess::NotRunning; }, kReaderDeadlineMs));
    EXPECT_EQ(reader.exitCode(), 0);
    EXPECT_EQ(linesStartingWith("announced: "), QStringList{announcement}) << readerLines().join('\n').toStdString();
    const QStringList cards = linesStartingWith("card: ");
    ASSERT_EQ(cards.size(), 2) << readerLines().join('\n').toStdString();
    EXPECT_EQ(cards.back(), staff->text(QAccessible::Name));
    // The note entered stands first on the staff, its chords after the notes.
    EXPECT_TRUE(cards.back().startsWith("Sentence 1, phrase A, motive 1: " + announcement.mid(QStringLiteral("Entered ").size())))
        << cards.back().toStdString();
}

}  // namespace
