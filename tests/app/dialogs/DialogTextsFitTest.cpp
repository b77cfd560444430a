// Every text of every dialog fits its control in the font the control draws with:
// labels, check and radio boxes, group-box titles, push buttons, and the entries
// of lists and drop-down lists. A label's text must also stay clear of the
// controls beside it, which would paint over it.

#include "app/dialogs/AboutForm.h"
#include "app/dialogs/NewDialog.h"
#include "app/dialogs/TheoryForm.h"
#include "app/instruments/InstrumentForm.h"
#include "app/instruments/NewInstrumentForm.h"
#include "app/instruments/OpenInstrumentForm.h"
#include "app/instruments/PitchList.h"
#include "app/instruments/VolumeForm.h"
#include "editor/widgets/InputPanels.h"
#include "editor/widgets/MidiDeviceForm.h"
#include "sound/InstrumentCatalogue.h"

#include "app/MainWindowFixture.h"
#include "app/NewDialogDriver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app_test {
namespace {

// What the user reads: a mnemonic's '&' is not drawn.
QString shown(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

// The part of the widget that its parents leave visible, in its own coordinates.
QRect unclippedPart(const QWidget& widget)
{
    const QWidget* window = widget.window();
    const QPoint origin = widget.mapTo(window, QPoint());
    QRect part(origin, widget.size());
    for (const QWidget* parent = widget.parentWidget(); parent != nullptr && parent != window;
         parent = parent->parentWidget())
        part &= QRect(parent->mapTo(window, QPoint()), parent->size());
    part &= window->rect();
    return part.translated(-origin);
}

// Collects what does not fit, one line per text.
class FitCheck {
public:
    explicit FitCheck(std::string dialog) : dialog(std::move(dialog)) {}

    void checkTree(const QWidget& root)
    {
        for (QWidget* widget : root.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&root))
                continue;
            // A control its window or box cuts off shows part of its text at best.
            const bool textual = qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)
                                 || qobject_cast<const QListWidget*>(widget) || qobject_cast<const QGroupBox*>(widget);
            if (textual && unclippedPart(*widget).width() < widget->width())
                fail(*widget, QString(), "is cut off at " + std::to_string(unclippedPart(*widget).width()) + " of "
                                             + std::to_string(widget->width()) + " px");
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                checkLabel(*label);
            else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
                checkGroupBox(*box);
            else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                checkButton(*button);
            else if (const auto* list = qobject_cast<const QListWidget*>(widget))
                checkList(*list);
            else if (auto* combo = qobject_cast<QComboBox*>(widget))
                checkCombo(*combo);
        }
    }

    std::vector<std::string> failures;

private:
    void fail(const QWidget& widget, const QString& text, const std::string& why)
    {
        failures.push_back(dialog + ": " + widget.metaObject()->className() + " \"" + text.toStdString() + "\" "
                           + why);
    }
    void needRoom(const QWidget& widget, const QString& text, int needed, int room)
    {
        if (needed > room)
            fail(widget, text, "needs " + std::to_string(needed) + " px, has " + std::to_string(room));
    }

    void checkLabel(const QLabel& label)
    {
        const QString text = label.text();
        if (text.isEmpty() || label.textFormat() == Qt::RichText)
            return;
        const QFontMetrics metrics = label.fontMetrics();
        const QRect contents = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                                             -label.margin());
        QRect drawn;
        if (label.wordWrap()) {
            const QRect wrapped = metrics.boundingRect(QRect(0, 0, contents.width(), 100000),
                                                       Qt::TextWordWrap | Qt::AlignLeft, shown(text));
            needRoom(label, text, wrapped.width(), contents.width());
            if (wrapped.height() > contents.height())
                fail(label, text, "wraps to " + std::to_string(wrapped.height()) + " px high, has "
                                      + std::to_string(contents.height()));
            drawn = QStyle::alignedRect(label.layoutDirection(), label.alignment(), wrapped.size(), contents);
        } else {
            const QSize size(metrics.horizontalAdvance(shown(text)), metrics.height());
            needRoom(label, text, size.width(), contents.width());
            drawn = QStyle::alignedRect(label.layoutDirection(), label.alignment(), size, contents);
        }
        if (!unclippedPart(label).contains(drawn))
            fail(label, text, "is cut off by its window or box");
        // Siblings paint over the label where they overlap its text.
        const QRect inParent = drawn.translated(label.pos()).intersected(label.geometry());
        for (const QObject* object : label.parentWidget()->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(object);
            if (sibling && sibling != &label && sibling->isVisibleTo(label.parentWidget())
                && sibling->geometry().intersects(inParent))
                fail(label, text, std::string("is covered by a ") + sibling->metaObject()->className());
        }
    }

    void checkGroupBox(const QGroupBox& box)
    {
        if (box.title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(&box);
        option.text = box.title();
        option.textAlignment = box.alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
        // The title keeps the same distance from the right edge as from the left.
        needRoom(box, box.title(), box.fontMetrics().horizontalAdvance(shown(box.title())),
                 box.width() - 2 * title.left());
    }

    void checkButton(const QAbstractButton& button)
    {
        if (button.text().isEmpty())
            return;
        // What the style puts around the text: an empty button's size.
        QStyleOptionButton option;
        option.initFrom(&button);
        QStyle::ContentsType type = QStyle::CT_PushButton;
        if (qobject_cast<const QCheckBox*>(&button))
            type = QStyle::CT_CheckBox;
        else if (qobject_cast<const QRadioButton*>(&button))
            type = QStyle::CT_RadioButton;
        else if (!qobject_cast<const QPushButton*>(&button))
            return;  // tool buttons carry pictures
        const int chrome = button.style()->sizeFromContents(type, &option, QSize(0, 0), &button).width();
        needRoom(button, button.text(), button.fontMetrics().horizontalAdvance(shown(button.text())),
                 button.width() - chrome);
    }

    void checkList(const QListWidget& list)
    {
        // The item delegate keeps a margin on each side of the text.
        const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        const int room = list.viewport()->width() - 2 * margin;
        for (int i = 0; i < list.count(); ++i) {
            const QString text = list.item(i)->text();
            needRoom(list, text, list.fontMetrics().horizontalAdvance(text), room);
        }
    }

    void checkCombo(QComboBox& combo)
    {
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        option.editable = combo.isEditable();
        option.frame = combo.hasFrame();
        const QRect field =
            combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
        // The shown entry is drawn one pixel in from either side of the field.
        const int room = field.width() - 2;
        const QFontMetrics metrics = combo.fontMetrics();
        if (const auto* eliding = dynamic_cast<const TElidingComboBox*>(&combo)) {
            // Entries wider than any box the dialog has room for end in "..." there
            // and stand whole in the hint.
            needRoom(combo, eliding->shownText(), metrics.horizontalAdvance(eliding->shownText()), room);
            if (combo.toolTip() != combo.currentText())
                fail(combo, combo.currentText(), "is not the hint");
        } else {
            for (int i = 0; i < combo.count(); ++i)
                needRoom(combo, combo.itemText(i), metrics.horizontalAdvance(combo.itemText(i)), room);
        }
        // The open list shows every entry whole.
        combo.showPopup();
        const QAbstractItemView& list = *combo.view();
        const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        for (int i = 0; i < combo.count(); ++i)
            needRoom(combo, combo.itemText(i), list.fontMetrics().horizontalAdvance(combo.itemText(i)),
                     list.viewport()->width() - 2 * margin);
        combo.hidePopup();
    }

    std::string dialog;
};

// A dialog is shown (so lists lay out their rows and scroll bars) and checked in
// each of its states that show other texts.
struct DialogRow {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    // Puts the dialog into each state and checks it there; none: the state it opens in.
    std::function<void(QWidget&, const std::function<void()>&)> states;
};

class DialogTextsFitTest : public OpenMainWindowTest {
protected:
    void SetUp() override
    {
        OpenMainWindowTest::SetUp();
        installAsset("instruments.xml");
        installAsset("drums.xml");
        installAsset("instruments/Default.xml");
        instruments.load("instruments.xml");
        drums.load("drums.xml");
    }

    TInstrumentSet instruments;
    TInstrumentSet drums;
};

// Every category of the catalogue in turn.
void eachCategory(QWidget& dialog, const std::function<void()>& check)
{
    auto& chooser = dynamic_cast<TPitchList&>(dialog);
    for (int row = 0; row < chooser.categoryList->count(); ++row) {
        chooser.categoryList->setCurrentRow(row);
        chooser.categoryListClick();
        check();
    }
}

TEST_F(DialogTextsFitTest, EveryTextFitsItsControl)
{
    TMainWindow* w = window.get();
    const DialogRow rows[] = {
        {"New dialog", [w] { return std::make_unique<TNewDialog>(w, w, w, false); },
         // Each motive type shows its own duration text.
         [](QWidget& dialog, const std::function<void()>& check) {
             TZataktPanel* panel = NewDialogControls(dynamic_cast<TNewDialog&>(dialog)).zataktPanel;
             for (int type = 0; type < panel->typeList->count(); ++type) {
                 panel->select(type, 0);
                 check();
             }
         }},
        {"instrument-set editor", [w] { return std::make_unique<TInstrForm>(w, w, "Default", w, false); }, {}},
        {"instrument chooser", [this, w] { return std::make_unique<TPitchList>(w, &instruments.categories, w, false); },
         eachCategory},
        {"percussion chooser", [this, w] { return std::make_unique<TPitchList>(w, &drums.categories, w, false); },
         eachCategory},
        {"volume", [w] { return std::make_unique<TVolumeForm>(w, w); }, {}},
        {"new set name", [w] { return std::make_unique<TNewInstrForm>(w, w); }, {}},
        {"open set", [w] { return std::make_unique<TOpenInstrumentForm>(w, w->getMessageBundle()); }, {}},
        {"MIDI devices", [w] { return std::make_unique<TMidiForm>(w, w->getMessageBundle(), 0); }, {}},
        {"About", [w] { return std::make_unique<TAbout>(w, w, w); }, {}},
        {"manual", [w] { return std::make_unique<TTheoryForm>(w, w); }, {}},
    };
    for (const DialogRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QWidget> dialog = row.make();
        dialog->show();
        QApplication::processEvents();
        // For a look at them: MOTIVO_SCREENSHOT_DIR names the folder.
        if (const char* folder = std::getenv("MOTIVO_SCREENSHOT_DIR"))
            dialog->grab().save(QString::fromUtf8(folder) + u'/' + QString::fromUtf8(row.name) + ".png");
        FitCheck fit(row.name);
        const auto check = [&] { fit.checkTree(*dialog); };
        if (row.states)
            row.states(*dialog, check);
        else
            check();
        dialog->hide();
        for (const std::string& failure : fit.failures)
            ADD_FAILURE() << failure;
    }
}

}  // namespace
}  // namespace app_test
