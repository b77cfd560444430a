// The motive card and its parts, the header columns and the key box: geometry by
// meter, colours and glyphs, the selection strip, the play button and the play
// messages that cross from the timer thread.

#include "editor/period/UMotiveSet.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/period/ColoredBoxes.h"
#include "editor/drawing/Cursors.h"
#include "editor/drawing/Glyphs.h"
#include "editor/services/PlaybackEvents.h"

#include "editor/period/PeriodPanelRig.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <thread>

namespace {

using period_rig::RecordingPostPanel;

// Exercises the card, the header column and the key box as parentless widgets, with fake services
// in place of the program's. Painting goes to one buffer shared by all panels, with the painted
// part at its origin, so a pixel has to be read before another part paints; the alpha byte is
// masked off to compare plain RGB. Input is sent straight to the parts, and recording listeners
// keep what the card or column reports. Play messages take a longer way: they are posted from
// another thread, and arrive only when the UI thread processes its events.
QRgb shared(int x, int y)
{
    return TCommonBufferedPanel::sharedBuffer().pixel(x, y) & 0xFFFFFF;
}

// The glyph as the sheet has it, at (x, y) of the shared buffer.
bool glyphAt(int x, int y, const TRect& glyph)
{
    // The expected pixels come from the sheet itself, so the tests need no copy of the glyph
    // pictures and follow any change in them.
    const QImage& glyphs = *getGlyphSheet();
    for (int row = 0; row < glyph.bottom - glyph.top; ++row)
        for (int column = 0; column < glyph.right - glyph.left; ++column)
            if (shared(x + column, y + row) != (glyphs.pixel(glyph.left + column, glyph.top + row) & 0xFFFFFF))
                return false;
    return true;
}

// Null senders are kept as well, because the selection strip reports a deselection that way.
struct RecordingButtonListener : TButtonListener {
    void buttonPressed(QWidget* sender) override { senders.push_back(sender); }
    std::vector<QWidget*> senders;
};

// Calls are kept in order and apart by kind, so a test can also show that a kind of call did not
// come. For moves only the direction is stored, not the card that asked.
struct RecordingCardListener : TUMotiveListener {
    void showCard(TUMotiveSet* card) override { shown.push_back(card); }
    void cardActivated(TUMotiveCanvas* canvas) override { activated.push_back(canvas); }
    void cardFocused(TUMotiveSet* card) override { focused.push_back(card); }
    void cardMoveAsked(TUMotiveSet*, TCardMove move) override { moves.push_back(move); }
    void cardMenuAsked(TUMotiveSet* card) override { menus.push_back(card); }
    std::vector<TUMotiveSet*> shown;
    std::vector<TUMotiveCanvas*> activated;
    std::vector<TUMotiveSet*> focused;
    std::vector<TCardMove> moves;
    std::vector<TUMotiveSet*> menus;
};

// Lets a test switch the editor's visibility in mid-course; showPlaying() behaves differently by
// it.
class EditorVisibleService : public editor_fakes::TFakeBaseService {
public:
    using TFakeBaseService::TFakeBaseService;
    bool isEditorVisible() override { return editorVisible; }
    bool editorVisible = false;
};

// Member order matters: the service takes the assistant's address, so the assistant is declared
// first and destroyed after it. The MIDI driver and the manual timers come before both and thus
// outlast the player inside the service.
class UMotiveSetTest : public EditorTest {
protected:
    testing_support::ScopedRecordingDriver midi;
    testing_support::ScopedManualTimers timers;
    testing_support::FakeAsistent assistant;
    EditorVisibleService service{&assistant};
    RecordingPostPanel postPanel;
    TMotive motive{TKey(-2, true), TMeasure(2, 120), 60};

    void SetUp() override { service.postPanel = &postPanel; }
    // Cards are locals of the test bodies and already gone here, while the player lives on in the
    // service; it is stopped and its listeners dropped before the fixture's members are destroyed.
    void TearDown() override { service.motivePlayer.detachListenersAndStop(); }
};

TEST_F(UMotiveSetTest, CardGeometryFollowsTheMeter)
{
    struct Row {
        int beats;
        int beatValue;
        int cardWidth;
    };
    // The widths fit 51 pixels plus 23 for every 30 units of measure length: 2 * 120 = 240 gives
    // 51 + 8 * 23 = 235, and 3 * 60 = 180 gives 51 + 6 * 23 = 189.
    const Row rows[] = {{2, 120, 235}, {3, 120, 327}, {2, 60, 143}, {3, 60, 189}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.beats) + "/" + std::to_string(480 / row.beatValue));
        TMotive m(TKey(0, false), TMeasure(row.beats, row.beatValue), 0);
        TUMotiveSet card(nullptr, &m, &service);
        const int w = row.cardWidth;
        EXPECT_EQ(card.getCardWidth(), w);
        EXPECT_EQ(TUMotiveSet::getCardHeight(), 229);
        // The parts stack without gaps: 28 + 21 = 49 is the top of both grip and canvas, and 49 +
        // 180 = 229 is the card's height. The grip ends higher, at 49 + 153 = 202.
        EXPECT_EQ(card.playPanel->geometry(), QRect(0, 0, w, 28));
        EXPECT_EQ(card.selectionPanel->geometry(), QRect(0, 28, w, 21));
        EXPECT_EQ(card.dragGrip->geometry(), QRect(0, 49, 11, 153));
        EXPECT_EQ(card.canvas->geometry(), QRect(11, 49, w - 11, 180));
        EXPECT_EQ(card.dragGrip->draggedControl, card.canvas);
    }
}

TEST_F(UMotiveSetTest, PartsPaintInTheirColoursAndGlyphs)
{
    TUMotiveSet card(nullptr, &motive, &service);
    TColoredBoxSet column(nullptr, GROUP_SENTENCE, 2);
    const TButtonGlyphs& glyphs = glyphRects.buttonGlyphs;

    // The paint step is stored as a function, so that it runs just before its pixel is read and
    // not while the table is built.
    struct Row {
        const char* what;
        std::function<void()> paint;
        QPoint at;
        QRgb colour;  // RGB, from the COLORREF's BGR
    };
    // The order of the rows counts, since card state carries over from one to the next: the last
    // row only repaints and relies on the selection made in the row before. Rows that call just
    // setPlaying(true) or setSelected(true) also show that the setter itself brings the new look
    // into the buffer.
    const Row rows[] = {
        {"idle play panel", [&] { card.playPanel->paintToBuffer(); }, {0, 5}, 0xD4D0C8},
        {"playing play panel", [&] { card.playPanel->setPlaying(true); }, {0, 5}, 0x80C5EE},
        {"pressed play panel frame", [&] { card.playPanel->setPlaying(true); }, {1, 5}, 0xFFFFFF},
        {"play panel rule", [&] { card.playPanel->paintToBuffer(); }, {100, 27}, 0x808080},
        {"idle strip", [&] { card.selectionPanel->setSelected(false); card.selectionPanel->paintToBuffer(); },
         {0, 5}, 0xD4D0C8},
        {"idle strip mark", [&] { card.selectionPanel->paintToBuffer(); }, {(235 - 40) / 2, 6}, 0xB1B1B1},
        {"selected strip", [&] { card.selectionPanel->setSelected(true); }, {0, 5}, 0xC0A0FF},
        {"selected strip mark", [&] { card.selectionPanel->paintToBuffer(); }, {(235 - 40) / 2, 6}, 0xFFFFFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.paint();
        EXPECT_EQ(shared(row.at.x(), row.at.y()), row.colour);
    }

    // The table leaves the panel playing and the strip's picture in the buffer, so the panel is
    // set idle and painted afresh before its glyph is compared.
    card.playPanel->setPlaying(false);
    card.playPanel->paintToBuffer();
    EXPECT_TRUE(glyphAt(109, 4, glyphs.cardPlay));
    card.playPanel->setPlaying(true);
    EXPECT_TRUE(glyphAt(109, 4, glyphs.cardPlayDown));
    column.playPanel->paintToBuffer();
    EXPECT_TRUE(glyphAt(3, 4, glyphs.cardPlay));

    struct Kind {
        std::uint8_t kind;
        QRgb fill;
        TRect glyph;
    };
    const Kind kinds[] = {{GROUP_PERIOD, 0xFD9393, glyphs.periodMarker},
                          {GROUP_SENTENCE, 0xF7E49D, glyphs.sentenceMarker},
                          {GROUP_PHRASE, 0xDEF596, glyphs.phraseMarker}};
    for (const Kind& kind : kinds) {
        TColoredBoxSet header(nullptr, kind.kind, 0);
        header.box->paintToBuffer();
        // The cast makes a failure print the kind as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(shared(10, 140), kind.fill) << int(kind.kind);
        EXPECT_TRUE(glyphAt(2, 2, kind.glyph)) << int(kind.kind);
    }
    // Images compare by content, so the two cursors need not share one pixmap.
    EXPECT_EQ(card.playPanel->cursor().pixmap().toImage(), programCursor(crPlay).pixmap().toImage());
    EXPECT_EQ(card.selectionPanel->cursor().pixmap().toImage(), programCursor(crMSelect).pixmap().toImage());
}

TEST_F(UMotiveSetTest, HeaderColumnTellsAboutItselfOnAPressAndShowsPressedUntilRelease)
{
    TColoredBoxSet column(nullptr, GROUP_PHRASE, 7);
    RecordingButtonListener listener;
    column.setListener(&listener);
    EXPECT_EQ(column.playPanel->geometry(), QRect(0, 0, 23, 28));
    EXPECT_EQ(column.box->geometry(), QRect(0, 49, 23, 153));
    EXPECT_EQ(column.getLabelCode(), 7);

    const QPointF point(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, point, point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(column.playPanel, &press);
    // sendEvent() delivers before it returns, so the listener has been told by now. The sender is
    // the whole column, not the play panel that took the press.
    EXPECT_EQ(listener.senders, std::vector<QWidget*>{&column});
    EXPECT_TRUE(column.playPanel->isPressed());
    QMouseEvent release(QEvent::MouseButtonRelease, point, point, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(column.playPanel, &release);
    EXPECT_FALSE(column.playPanel->isPressed());
    // Pressed and playing are separate states: a click alone never marks the column as playing.
    EXPECT_FALSE(column.playPanel->isPlaying());
}

TEST_F(UMotiveSetTest, StripClicksToggleTheSelectionAndCanvasSelectionSelects)
{
    TUMotiveSet card(nullptr, &motive, &service);
    RecordingButtonListener listener;
    card.setSelectionListener(&listener);

    card.selectionPanel->panelMouseDown();
    EXPECT_TRUE(card.isSelected());
    card.selectionPanel->panelMouseDown();
    EXPECT_FALSE(card.isSelected());
    card.canvas->notifyCanvasSelected();
    EXPECT_TRUE(card.isSelected());
    // Selecting reports the card and deselecting reports null, so the three steps give card, null,
    // card.
    EXPECT_EQ(listener.senders, (std::vector<QWidget*>{&card, nullptr, &card}));
}

TEST_F(UMotiveSetTest, PlayButtonAppendsTheMotiveWithTheCanvasAsListener)
{
    TMotive other(TKey(-2, true), TMeasure(2, 120), 60);
    other.notes = {TNote(60, 20, 60)};
    motive.notes = {TNote(60, 22, 60)};
    TUMotiveSet card(nullptr, &motive, &service);
    TUMotiveSet first(nullptr, &other, &service);

    first.playPanel->panelMouseDown();
    card.playPanel->panelMouseDown();
    ASSERT_TRUE(service.motivePlayer.isPlaying());
    std::vector<TMotivePlayerListener*> queued;
    // Only units with first set are counted, which leaves one entry for each queued motive. Both
    // canvases in press order show that the second press appended its motive and did not replace
    // the one already playing.
    for (const TPlayUnit& unit : service.motivePlayer.getAllUnits())
        if (unit.first)
            queued.push_back(unit.listener);
    EXPECT_EQ(queued, (std::vector<TMotivePlayerListener*>{first.canvas, card.canvas}));
    // The button looks pressed at once, but the playing look waits for showPlaying(), which
    // nothing has called yet.
    EXPECT_TRUE(card.playPanel->isPressed());
    EXPECT_FALSE(card.playPanel->isPlaying());
}

TEST_F(UMotiveSetTest, StartAndFinishOnTheTimerThreadOnlyPostTheCanvasId)
{
    TUMotiveSet card(nullptr, &motive, &service);
    card.canvas->setCanvasId(53);
    RecordingCardListener listener;
    card.setCardListener(&listener);

    std::thread timerThread([&] {
        card.canvas->playStarted();  // as the player tells the canvas, which forwards
        card.canvas->playFinished();
    });
    // Joining first ensures that both calls have been made, so an empty list can only mean that
    // delivery waits for this thread's event loop.
    timerThread.join();
    EXPECT_TRUE(postPanel.posts.empty()) << "delivered before the UI thread ran";
    EXPECT_FALSE(card.playPanel->isPlaying());
    QCoreApplication::processEvents();
    ASSERT_EQ(postPanel.posts.size(), 2u);
    EXPECT_TRUE(postPanel.posts[0].motive && postPanel.posts[0].on);
    EXPECT_TRUE(postPanel.posts[1].motive && !postPanel.posts[1].on);
    EXPECT_EQ(postPanel.posts[0].canvasId, 53);
    EXPECT_EQ(postPanel.posts[1].canvasId, 53);
    // The canvas calls only posted; scrolling to the card is left to showPlaying() on the UI
    // thread.
    EXPECT_TRUE(listener.shown.empty());

    // The main window's routing, on the UI thread.
    card.showPlaying();
    EXPECT_TRUE(card.playPanel->isPlaying());
    EXPECT_EQ(listener.shown, std::vector<TUMotiveSet*>{&card});
    card.showStopped();
    EXPECT_FALSE(card.playPanel->isPlaying());

    // With the editor visible the panel still lights up, but showCard() is not called again, so
    // the count stays at 1.
    service.editorVisible = true;
    card.showPlaying();
    EXPECT_TRUE(card.playPanel->isPlaying());
    EXPECT_EQ(listener.shown.size(), 1u) << "no scroll beside a visible editor";

    card.canvas->notifyCanvasActivated();
    EXPECT_EQ(listener.activated, std::vector<TUMotiveCanvas*>{card.canvas});
}

TEST_F(UMotiveSetTest, KeyBoxIsTheStaffHeadWideAndShowsIt)
{
    TKeyBox box(nullptr, TMeasure(2, 120), TKey(-2, true));
    const int width = box.getBoxWidth();
    TBasePainter painter;
    TCustomBitmap scratch(400, 151, "test");
    painter.canvas = &scratch.canvas();
    painter.width = 400;
    // The box is the signature's width plus 2, measured here by a painter of the test's own on a
    // scratch bitmap.
    EXPECT_EQ(width, painter.getSignatureWidth(-2, TMeasure(2, 120)) + 2);
    EXPECT_GT(width, painter.getSignatureWidth(0, TMeasure(2, 120)) + 2) << "two flats take room";
    EXPECT_EQ(TKeyBox::getBoxHeight(), 153);
    // No parent lays the box out, so it is given its size by hand before painting.
    box.resize(width, 153);
    box.paintToBuffer();
    // The raised white box with a grey outline, and the staff's clef drawn into it.
    EXPECT_EQ(shared(width - 1, 100), 0x808080u);
    // Counts near-black pixels inside the outline. The outline's grey has a qGray of 128, well
    // over the limit of 64, so it could not pass for staff or clef.
    int dark = 0;
    for (int x = 1; x < width - 1; ++x)
        for (int y = 1; y < 150; ++y)
            dark += qGray(shared(x, y)) < 64;
    EXPECT_GT(dark, 100);
}

// The card's keys on its staff go to its owner or take its grip; the staff's own
// keys pass to the staff.
TEST_F(UMotiveSetTest, KeysOnTheStaffAskTheOwnerAndTakeTheGrip)
{
    TUMotiveSet card(nullptr, &motive, &service);
    RecordingCardListener listener;
    card.setCardListener(&listener);
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<TCardMove> moves;
        int menus;
    };
    // Up and Down move between cards as they are, but Left and Right only with Ctrl, and F10 opens
    // the menu only with Shift. The last three rows expect no call to the owner at all.
    const Row rows[] = {
        {Qt::Key_Up, Qt::NoModifier, {TCardMove::Previous}, 0},
        {Qt::Key_Down, Qt::NoModifier, {TCardMove::Next}, 0},
        {Qt::Key_Left, Qt::ControlModifier, {TCardMove::Previous}, 0},
        {Qt::Key_Right, Qt::ControlModifier, {TCardMove::Next}, 0},
        {Qt::Key_Home, Qt::NoModifier, {TCardMove::First}, 0},
        {Qt::Key_End, Qt::NoModifier, {TCardMove::Last}, 0},
        {Qt::Key_Menu, Qt::NoModifier, {}, 1},
        {Qt::Key_F10, Qt::ShiftModifier, {}, 1},
        {Qt::Key_Left, Qt::NoModifier, {}, 0},   // the staff's edit position
        {Qt::Key_Return, Qt::NoModifier, {}, 0}, // the staff's editor
        {Qt::Key_F10, Qt::NoModifier, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QKeySequence(row.key | row.modifiers).toString().toStdString());
        // One card and one listener serve all rows, so the lists are emptied to leave only the
        // current key's calls.
        listener.moves.clear();
        listener.menus.clear();
        QTest::keyClick(card.canvas, row.key, row.modifiers);
        EXPECT_EQ(listener.moves, row.moves);
        EXPECT_EQ(static_cast<int>(listener.menus.size()), row.menus);
    }

    // The taken grip is held statically and outlasts a test, so it is cleared before the copy key
    // is tried.
    TDragged::take(nullptr);
    QTest::keyClick(card.canvas, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(TDragged::taken(), card.dragGrip);
    {
        // The motive is declared before the card that points to it and so is destroyed after it.
        // The closing brace then removes the card while its grip is the taken one; afterwards the
        // answer must be null, not the earlier card's grip.
        TMotive other(TKey(-2, true), TMeasure(2, 120), 60);
        TUMotiveSet gone(nullptr, &other, &service);
        QTest::keyClick(gone.canvas, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(TDragged::taken(), gone.dragGrip);
    }
    EXPECT_EQ(TDragged::taken(), nullptr) << "a grip that is gone is taken no more";
    EXPECT_FALSE(card.canPutBack());
}

}  // namespace
