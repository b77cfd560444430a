/*
 * Builds the input panels for tempo, key and anacrusis from Qt widgets. Each constructor only
 * creates and places the widgets; initControls then loads the texts from the service's message
 * bundle and preselects a value, so it must run before a choice is shown or read. List positions
 * stand for musical values: a tempo step, a signature shifted by 7, or a multiple of 30 ticks.
 * Setting a combo box from code does not emit activated, so the methods that select from code
 * refresh the dependent widgets themselves.
 */
#include "editor/widgets/InputPanels.h"

#include "editor/services/BaseService.h"
#include "editor/drawing/BufferedPanels.h"
#include "editor/drawing/Glyphs.h"
#include "model/Random.h"
#include "model/MessageBundle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

void fillCombo(QComboBox& combo, const std::vector<std::string>& items)
{
    combo.clear();
    for (const auto& item : items)
        combo.addItem(text(item));
}

// The reference stays valid after the call because the fallback is static. The fallback also
// serves when a service exists but has no bundle.
const TMessageBundle& bundleOf(TBaseService* service)
{
    static const TEngMessageBundle fallback;  // only for panels built without a service
    const TMessageBundle* bundle = service ? service->getMessageBundle() : nullptr;
    return bundle ? *bundle : fallback;
}


}  // namespace

TCSpinEdit::TCSpinEdit(QWidget* owner, int minimum, int maximum) : QSpinBox(owner)
{
    setRange(minimum, maximum);
    // Only the inner line edit is read-only. Making the whole spin box read-only would disable the
    // arrows too.
    lineEdit()->setReadOnly(true);
}

// Tempo

TTempPanel::TTempPanel(QWidget* owner, TBaseService* service)
    : QWidget(owner), spinBox(new TCSpinEdit(this, 50, 150)), nameCombo(new QComboBox(this)), service(service)
{
    setFixedSize(getPanelWidth(), getPanelHeight());
    nameCombo->setGeometry(0, 0, 105, 21);
    spinBox->setGeometry(115, 0, 50, 21);
}

// The names must be filled before setTempo selects one of them. Call this once, because each call
// adds another set of connections.
void TTempPanel::initControls()
{
    fillCombo(*nameCombo, bundleOf(service).getGroup("temp group"));
    connect(nameCombo, &QComboBox::activated, this, [this](int index) { nameChosen(index); });
    connect(spinBox, &QSpinBox::valueChanged, this, [this](int value) { valueChanged(value); });
    setTempo(100);
}

int TTempPanel::nameIndexFor(int tempo)
{
    // Names lie 15 apart from 55, and adding 7 rounds to the nearest: 62 gives 14 / 15 = 0, 63
    // gives 15 / 15 = 1, 100 gives 52 / 15 = 3. The cap holds tempos from 153 up at the last
    // index, 6.
    return tempo < 55 ? 0 : std::min(6, (tempo - 55 + 7) / 15);
}

void TTempPanel::setTempo(int tempo)
{
    // The flag makes valueChanged return early, so a tempo set from code does not reach the
    // listener.
    m_settingTempo = true;
    spinBox->setValue(tempo);
    // Read back from the spin box, which has clamped the tempo to its range, so that name and
    // number agree.
    nameCombo->setCurrentIndex(nameIndexFor(spinBox->value()));
    m_settingTempo = false;
}

void TTempPanel::setRandomTempo()
{
    setTempo(drawRandom() % 100 + 50);
}

void TTempPanel::nameChosen(int index)
{
    m_settingTempo = true;
    // The inverse of nameIndexFor: index 3 gives 55 + 45 = 100, which maps back to 3, so the combo
    // box needs no update. No selection falls back to 100.
    spinBox->setValue(index < 0 ? 100 : 55 + 15 * index);
    m_settingTempo = false;
    // Told once here, and even when the spin box already held this value and emitted nothing.
    tellListener();
}

void TTempPanel::valueChanged(int value)
{
    if (m_settingTempo)
        return;
    nameCombo->setCurrentIndex(nameIndexFor(value));
    tellListener();
}

void TTempPanel::tellListener()
{
    if (tempoListener)
        tempoListener->tempoChosen(spinBox->value());
}

// Key

TKeyPanel::TKeyPanel(QWidget* owner, TBaseService* service)
    : QWidget(owner), service(service), modeCombo(new QComboBox(this)), keyCombo(new QComboBox(this))
{
    setFixedSize(getPanelWidth(), getPanelHeight());
    modeCombo->setGeometry(0, 0, getPanelWidth(), 21);
    keyCombo->setGeometry(0, 27, getPanelWidth(), 21);
}

void TKeyPanel::initControls()
{
    const TMessageBundle& bundle = bundleOf(service);
    // The modes come first because showKey reads the chosen mode to decide which key names to
    // load.
    fillCombo(*modeCombo, {bundle.getText("major"), bundle.getText("minor")});
    showKey(TKey(1, true));
    connect(modeCombo, &QComboBox::activated, this, [this](int) { refillKeys(); });
}

// The order matters: the mode decides the key names, and refilling them resets the key selection,
// so the key is selected last. Signatures -7 to 7 become entries 0 to 14; one sharp is entry 8.
void TKeyPanel::showKey(const TKey& key)
{
    modeCombo->setCurrentIndex(key.isMinor() ? 1 : 0);
    refillKeys();
    keyCombo->setCurrentIndex(key.getSignature() + 7);
}

TKey TKeyPanel::getKey() const
{
    return TKey(keyCombo->currentIndex() - 7, modeCombo->currentIndex() != 0);
}

void TKeyPanel::setRandomKey()
{
    const bool minor = drawRandom() % 2 == 1;
    // For non-negative draws the count is 1 to 7, so a key without accidentals is not drawn.
    const int count = drawRandom() % 7 + 1;
    const int sign = drawRandom() % 2 == 1 ? 1 : -1;
    showKey(TKey(count * sign, minor));
}

void TKeyPanel::refillKeys()
{
    // Clearing the combo box loses its selection. Restoring the position keeps the signature when
    // the mode changes, as both groups are indexed by signature.
    const int remembered = keyCombo->currentIndex();
    const char* group = modeCombo->currentIndex() == 0 ? "major group" : "minor group";
    fillCombo(*keyCombo, bundleOf(service).getGroup(group));
    keyCombo->setCurrentIndex(remembered);
}

// Anacrusis

namespace {

// The type numbers are the rows of typeList; updateLabel and getZatakt rely on the same numbering.
const TRect& typePicture(int type)
{
    switch (type) {
    case 0: return glyphRects.buttonGlyphs.iambus;
    case 1: return glyphRects.buttonGlyphs.trochee;
    default: return glyphRects.buttonGlyphs.amphibrachys;
    }
}

}  // namespace

TZataktPanel::TZataktPanel(QWidget* owner, TBaseService* service, TMeasure measure)
    : QWidget(owner), picture(new THintPanel(this, glyphRects.buttonGlyphs.amphibrachys)),
      typeList(new QListWidget(this)), durationCombo(new QComboBox(this)), durationLabel(new QLabel(this)),
      measure(measure), service(service)
{
    setFixedSize(getPanelWidth(), getPanelHeight());
    // The list as wide as "Amphibrachys", the picture beside it at its middle; the
    // duration text wraps to a second line where it needs one, above its list.
    typeList->setGeometry(0, 0, 88, 46);
    picture->move(93, 7);
    picture->resize(picture->getGlyphWidth(), picture->getGlyphHeight());
    durationLabel->setGeometry(0, 48, getPanelWidth(), 26);
    durationLabel->setWordWrap(true);
    durationLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    durationCombo->setGeometry(0, 75, getPanelWidth(), 21);
}

void TZataktPanel::initControls()
{
    // Durations must be present before select, which checks its index against their count.
    fillDurations();
    typeList->clear();
    for (const auto& name : bundleOf(service).getGroup("motive type group"))
        typeList->addItem(text(name));
    // The types share the list's height, so all of them show and none scrolls away.
    typeList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    typeList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (const int count = typeList->count(); count > 0) {
        const int frame = 2 * typeList->frameWidth();
        // With a frame width of 1 and three names, each row is (46 - 2) / 3 = 14 pixels high.
        const QSize row((typeList->width() - frame), (typeList->height() - frame) / count);
        for (int index = 0; index < count; ++index)
            typeList->item(index)->setSizeHint(row);
    }
    select(2, 1);
    typeList->scrollToTop();
    connect(typeList, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        updateLabel();
        updatePicture();
    });
}

void TZataktPanel::select(int type, int durationIndex)
{
    typeList->setCurrentRow(type);
    // An index past the offered durations selects nothing.
    durationCombo->setCurrentIndex(durationIndex < durationCombo->count() ? durationIndex : -1);
    updateLabel();
    updatePicture();
}

void TZataktPanel::setMeasure(TMeasure newMeasure)
{
    measure = newMeasure;
    // fillDurations resets the selection to the first entry; the old one returns only if the new
    // measure still offers it.
    const int remembered = durationCombo->currentIndex();
    fillDurations();
    if (remembered < durationCombo->count())
        durationCombo->setCurrentIndex(remembered);
}

void TZataktPanel::fillDurations()
{
    const auto names = bundleOf(service).getGroup("duration group");
    // Entry i means (i + 1) * 30 ticks, so the longest entry stays 30 short of the measure: length
    // 240 gives last = 6 and 210 ticks. The cap of 7 allows at most eight entries, and a length
    // below 60 leaves none.
    const int last = std::min(measure.getLength() / 30 - 2, 7);
    durationCombo->clear();
    for (int i = 0; i <= last && i < static_cast<int>(names.size()); ++i)
        durationCombo->addItem(text(names[i]));
    durationCombo->setCurrentIndex(durationCombo->count() > 0 ? 0 : -1);
}

void TZataktPanel::updateLabel()
{
    const TMessageBundle& bundle = bundleOf(service);
    switch (typeList->currentRow()) {
    case 1:
        durationCombo->hide();
        durationLabel->hide();
        break;
    case 2:
        durationCombo->show();
        durationLabel->setText(text(bundle.getText("duration before measure bar")));
        durationLabel->show();
        break;
    case 0:
        durationCombo->show();
        durationLabel->setText(text(bundle.getText("duration after measure bar")));
        durationLabel->show();
        break;
    default: break;
    }
}

void TZataktPanel::updatePicture()
{
    const int type = typeList->currentRow();
    if (type >= 0) {
        const TRect& glyph = typePicture(type);
        picture->setGlyph(glyph.left, glyph.top, glyph.right, glyph.bottom);
    }
    picture->resize(picture->getGlyphWidth(), picture->getGlyphHeight());
}

// Type 0 counts its duration after the bar line, so the result is the rest of the measure. With
// length 240 and entry 1, d is 60: type 0 returns 180, type 2 returns 60, and type 1 has no
// anacrusis.
short TZataktPanel::getZatakt() const
{
    const int d = (durationCombo->currentIndex() + 1) * 30;
    switch (typeList->currentRow()) {
    case 1: return 0;
    case 0: return static_cast<short>(measure.getLength() - d);
    default: return static_cast<short>(d);
    }
}

void TZataktPanel::setRandomChoice()
{
    const int type = drawRandom() % 3;
    // Type 1 hides the duration controls, so no duration is drawn for it. For the others, max
    // keeps the modulus from being zero when the list is empty; select then turns index 0 into no
    // selection.
    if (type == 1)
        select(1, 0);
    else
        select(type, drawRandom() % std::max(1, durationCombo->count()));
}
