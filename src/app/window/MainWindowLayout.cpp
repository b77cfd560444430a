// TMainWindow's layout: the form's own controls, the tempo panel, the editor tool
// panel with its mode rows and picture buttons, the way panels under their tabs,
// the navigation tree and the period panel, rebuilt with every piece.

#include "app/window/MainWindow.h"

#include "editor/drawing/Glyphs.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/PanelChooser.h"
#include "editor/ways/RawPanel.h"
#include "editor/ways/RelativeWayPanels.h"
#include "editor/ways/WayPanels.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QSlider>

#include <algorithm>

namespace {

constexpr const char* kCursorDelayHint = "The level of the Cursor Delay for Motive/Chord Editor";
// The editor tool panel's how-to and help buttons stand a pixel lower than the
// way tabs' ones.
constexpr int kToolHowToTop = 19;
constexpr int kToolHelpTop = 17;
constexpr QRect kHomePagePlace{865, 19, 140, 23};
constexpr int kCursorDelayTrackBarLeft = 501;
constexpr int kInstrListLeft = 708;
constexpr int kLabelGap = 3;

// A label at (left, top), or, when its text is too wide for the room before the
// control it names, moved left so that it ends just before that control.
void placeLabelBefore(QLabel* label, int left, int top, int controlLeft)
{
    const int width = label->sizeHint().width();
    label->setGeometry(std::min(left, controlLeft - kLabelGap - width), top, width, label->sizeHint().height());
}


constexpr int kChooserRowTops[2] = {6, 31};
constexpr int kChooserHeight = 20;
constexpr int kChooserColumnGap = 6;
constexpr int kHelpTop = 16;
constexpr int kBlockGap = 60;  // between the simple and the relative ways' tabs

// The tabs in tab order: the bundle key and the panel's index in creation order.
struct TWayTab {
    const char* key;
    int panel;
};
constexpr TWayTab kWayTabs[TMainWindow::kWayCount] = {
    {"sequence up", 0},      {"sequence down", 1},      {"variation", 2},   {"repeat", 3},
    {"piece", 4},            {"other", 6},              {"rhythm", 5},      {"rel. sequence up", 7},
    {"rel. sequence down", 8}, {"rel. rhythm", 11},     {"rel. repeat", 9}, {"rel. piece", 10},
    {"rel. other", 12},
};
constexpr int kSimpleTabCount = 7;

}  // namespace

void TMainWindow::createFormControls()
{
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    // Not resizable: the window keeps the size of its client area and menu.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // No position of our own: a window manager places the window with its frame,
    // title bar included, on the screen (one asked for a place of the client area
    // puts the title bar above the screen's top); without one it opens at the top left.
    createActions();
    createMenus();

    cursorDelayLabel = new QLabel(QStringLiteral("Cursor delay:"), client);
    placeLabelBefore(cursorDelayLabel, 441, 9, kCursorDelayTrackBarLeft);
    cursorDelayTrackBar = new QSlider(Qt::Horizontal, client);
    cursorDelayTrackBar->setGeometry(kCursorDelayTrackBarLeft, 5, 100, 25);
    cursorDelayTrackBar->setRange(1, 7);
    cursorDelayTrackBar->setPageStep(1);
    cursorDelayTrackBar->setTickPosition(QSlider::TicksBelow);
    cursorDelayTrackBar->setTickInterval(1);
    cursorDelayTrackBar->setValue(4);
    cursorDelayLabel->setToolTip(kCursorDelayHint);
    cursorDelayTrackBar->setToolTip(kCursorDelayHint);
    // Also the configured level is stored through it: a level outside 1 to 7
    // comes back clamped and is written so.
    connect(cursorDelayTrackBar, &QSlider::valueChanged, this, [this](int level) { cursorDelayTrackBarChange(level); });

    instrumentsLabel = new QLabel(QStringLiteral("Instruments:"), client);
    placeLabelBefore(instrumentsLabel, 646, 9, kInstrListLeft);
    instrList = new QComboBox(client);
    instrList->setGeometry(kInstrListLeft, 5, 126, instrList->sizeHint().height());
    connectInstrumentList();
}

void TMainWindow::createTempoPanel()
{
    tempoLabel = new QLabel(QString::fromStdString(bundle.getText("temp")), client);
    tempoLabel->setGeometry(193, 9, 35, TTempPanel::getPanelHeight());
    tempoPanel = new TTempPanel(client, this);
    tempoPanel->setGeometry(193 + tempoLabel->width(), 5, TTempPanel::getPanelWidth(), TTempPanel::getPanelHeight());
    tempoPanel->initControls();
    tempoLabel->setFixedHeight(tempoPanel->height());
}

void TMainWindow::createEditorToolPanel()
{
    editorToolPanel = new QWidget(client);
    editorToolPanel->setGeometry(3, 581, 1011, 57);
    noteModeRow = new TInsertNotesButtonGrpPanel(editorToolPanel, &bundle);
    noteModeRow->move(7, 10);
    const int noteHowToLeft = noteModeRow->geometry().right() + 1 + 5;
    howToPitchButton =
        placeHowToButton(editorToolPanel, noteHowToLeft, kToolHowToTop, "how to notes", &howToPitchListener);
    motiveEditorHelpButton =
        placeHelpButton(editorToolPanel, noteHowToLeft + kHowToWidth + 5, kToolHelpTop, &motiveEditorHelp);
    rhythmModeRow = new TRythmButtonGrpPanel(editorToolPanel, &bundle);
    rhythmModeRow->move(299, 10);
    chordModeRow = new TChordButtonGrpPanel(editorToolPanel, &bundle);
    chordModeRow->move(443, 10);
    const int chordHowToLeft = chordModeRow->geometry().right() + 1 + 5;
    howToChordButton =
        placeHowToButton(editorToolPanel, chordHowToLeft, kToolHowToTop, "how to chords", &howToChordListener);
    chordEditorHelpButton = placeHelpButton(editorToolPanel, chordHowToLeft + 75, kToolHelpTop, &chordEditorHelp);
    homePageButton = placePictureButton(editorToolPanel, glyphRects.buttonGlyphs.homePage, kHomePagePlace, "home page", &homePageListener);
    homePageButton->setCursor(Qt::PointingHandCursor);
}

TRealButton* TMainWindow::placePictureButton(QWidget* panel, const TRect& picture, const QRect& place,
                                             const char* hintKey, TButtonListener* listener)
{
    auto* button = new TRealButton(panel, picture, 0, false);
    button->setGeometry(place);
    button->listener = listener;
    button->setToolTip(QString::fromStdString(bundle.getText(hintKey)));
    button->show();
    return button;
}

TRealButton* TMainWindow::placeHowToButton(QWidget* panel, int left, int top, const char* hintKey,
                                           TButtonListener* listener)
{
    return placePictureButton(panel, glyphRects.buttonGlyphs.howTo, QRect(left, top, kHowToWidth, kHowToHeight),
                              hintKey, listener);
}

TRealButton* TMainWindow::placeHelpButton(QWidget* panel, int left, int top, TButtonListener* listener)
{
    return placePictureButton(panel, glyphRects.buttonGlyphs.help, QRect(left, top, kHelpWidth, kHelpWidth), "help", listener);
}

void TMainWindow::createNavigationTree()
{
    createHowToPanel();
    navigationTree = std::make_unique<TNavigationTree>(client, &bundle);
    navigationTree->setGeometry(3, 321, 150, 255);
    documents.createDefault();
}

void TMainWindow::createWayPanels()
{
    QWidget* owner = client;
    auto place = [this, owner](std::size_t index, std::unique_ptr<TEffectMotivePanel> panel) {
        panel->setGeometry(3, 38, 1011, 215);
        panel->hide();
        wayPanels[index] = std::move(panel);
    };
    place(0, std::make_unique<TSequenceUpMotivePanel>(owner, &scheme, this));
    place(1, std::make_unique<TSequenceDownMotivePanel>(owner, &scheme, this));
    place(2, std::make_unique<TVariationMotivePanel>(owner, &scheme, this));
    place(3, std::make_unique<TRepeatMotivePanel>(owner, &scheme, this));
    place(4, std::make_unique<TPieceMotivePanel>(owner, &scheme, this));
    place(5, std::make_unique<TNewRythmMotivePanel>(owner, &scheme, this));
    place(6, std::make_unique<TOtherEffectsPanel>(owner, &scheme, this));
    place(7, std::make_unique<THarmSequenceUpPanel>(owner, &scheme, this));
    place(8, std::make_unique<THarmSequenceDownPanel>(owner, &scheme, this));
    place(9, std::make_unique<THarmRepeatPanel>(owner, &scheme, this));
    place(10, std::make_unique<THarmPiecePanel>(owner, &scheme, this));
    place(11, std::make_unique<THarmRhythmPanel>(owner, &scheme, this));
    place(12, std::make_unique<THarmOtherPanel>(owner, &scheme, this));
}

void TMainWindow::createWayChoosers()
{
    for (const TWayTab& tab : kWayTabs) {
        auto* chooser =
            new TPanelChooser(client, wayPanels[static_cast<std::size_t>(tab.panel)].get(), bundle.getText(tab.key));
        chooserGroup.addChooser(chooser);
    }
}

void TMainWindow::createHowToPanel()
{
    howToPanel = new QWidget(client);
    howToPanel->setGeometry(3, 258, 1011, 57);
    int x = layoutChooserColumns(howToPanel, 0, kSimpleTabCount - 1, 6);
    howToSimpleWayButton = placeHowToButton(howToPanel, x, kHowToTop, "how to simple way", &howToSimpleWayListener);
    const int simpleHelpLeft = x + kHowToWidth + 5;
    simpleWaysHelpButton = placeHelpButton(howToPanel, simpleHelpLeft, kHelpTop, &simpleWaysHelp);
    x = layoutChooserColumns(howToPanel, kSimpleTabCount, kWayCount - 1, simpleHelpLeft + kHelpWidth + kBlockGap);
    howToRelWayButton = placeHowToButton(howToPanel, x, kHowToTop, "how to rel way", &howToRelWayListener);
    relWaysHelpButton = placeHelpButton(howToPanel, x + kHowToWidth + 5, kHelpTop, &relWaysHelp);
}

int TMainWindow::layoutChooserColumns(QWidget* panel, int first, int last, int x)
{
    for (int index = first; index <= last; index += 2) {
        TPanelChooser* top = chooserGroup.getChooser(index);
        TPanelChooser* bottom = index + 1 <= last ? chooserGroup.getChooser(index + 1) : nullptr;
        const int width = std::max(top->getNaturalWidth(), bottom != nullptr ? bottom->getNaturalWidth() : 0);
        top->setParent(panel);
        top->setGeometry(x, kChooserRowTops[0], width, kChooserHeight);
        top->show();
        if (bottom != nullptr) {
            bottom->setParent(panel);
            bottom->setGeometry(x, kChooserRowTops[1], width, kChooserHeight);
            bottom->show();
        }
        x += width + kChooserColumnGap;
    }
    return x;
}

void TMainWindow::collectWayResults()
{
    wayResults.clear();
    int counter = 0;
    for (const auto& panel : wayPanels)
        panel->collectResults(wayResults, counter);
}

void TMainWindow::updateWayPanelsContext()
{
    for (const auto& panel : wayPanels)
        panel->setFormat(periodData.measure, periodData.key, periodData.zatakt);
}

void TMainWindow::deleteWayPanels()
{
    // The results are the player's listeners; their tabs point at them.
    motivePlayer.detachListenersAndStop();
    wayResults.clear();
    for (auto& panel : wayPanels)
        panel.reset();
}

void TMainWindow::rebuildPeriodPanel()
{
    deletePeriodPanel();
    periodPanel = std::make_unique<TPeriodPanel>(client, &periodData, this, kPeriodPanelWidth);
    periodPanel->setGeometry(158, 321, kPeriodPanelWidth, TPeriodPanel::getPanelHeight());
    periodPanel->setScrollerListener(this);
    periodPanel->setCardMenuListener(this);
    const TPeriodView& view = periodPanel->getView();
    navigationTree->fillTree(navigationFormOf(periodData, [&view](int item) { return view.getItemLeft(item); }));
    navigationTree->listener = periodPanel.get();
    noteModeRow->listener = periodPanel.get();
    rhythmModeRow->listener = periodPanel.get();
    chordModeRow->listener = periodPanel.get();
    // Whatever the user chose before, a new piece starts in these modes.
    noteModeRow->pressButton(3);
    rhythmModeRow->pressButton(0);
    chordModeRow->pressButton(0);
    periodPanel->show();
}

void TMainWindow::deletePeriodPanel()
{
    if (!periodPanel)
        return;
    // The cards' canvases are the player's listeners and point into the piece.
    motivePlayer.detachListenersAndStop();
    if (navigationTree)
        navigationTree->listener = nullptr;
    noteModeRow->listener = nullptr;
    rhythmModeRow->listener = nullptr;
    chordModeRow->listener = nullptr;
    periodPanel.reset();
}
