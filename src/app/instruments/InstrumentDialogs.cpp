// The face colour of the instrument-set dialogs, and the report of a set's load
// and the question before a save over a file with parts left out, in the words
// the documents use for a piece.

#include "app/instruments/InstrumentDialogs.h"

#include "model/FileResult.h"
#include "platform/qt/QtColor.h"
#include "sound/InstrumentConf.h"

#include <QMessageBox>

namespace {

constexpr const char* kIncompleteSetReport =
    "holds parts of an instrument set this program does not know. The set was read without them; saving it over "
    "that file asks first:";
constexpr const char* kIncompleteSetQuestion =
    "holds parts of the instrument set this program does not know. Saving over it leaves them out. Save anyway?";

}  // namespace

void paintFormFace(QWidget& form)
{
    QPalette colours = form.palette();
    colours.setColor(QPalette::Window, platform::toQColor(0xC8D0D4));
    form.setPalette(colours);
    form.setAutoFillBackground(true);
}

bool showSetLoad(const TSetLoadResult& result, const TMessageBundle& bundle)
{
    if (!showFailure(result.failure))
        return false;
    if (!result.skipped.empty())
        showMessage(bundle.getText("the file") + "\n" + result.path + "\n" + kIncompleteSetReport + "\n" +
                        result.skipped.text(),
                    bundle.getText("warning"));
    return true;
}

bool saveInstrumentSet(QWidget* owner, TInstrumentConf& set, const std::string& name, const TMessageBundle& bundle)
{
    // The save writes the user's file of that name, found as the load found it.
    const std::string path = userInstrumentSetFile(name, bundle);
    const bool overIncompleteFile = !set.incompleteFile().empty() && set.incompleteFile() == path;
    if (overIncompleteFile) {
        QMessageBox question(QMessageBox::Warning, QString::fromStdString(bundle.getText("warning")),
                             QString::fromStdString(bundle.getText("the file") + "\n" + path + "\n" +
                                                    kIncompleteSetQuestion),
                             QMessageBox::Ok | QMessageBox::Cancel, owner);
        question.setDefaultButton(QMessageBox::Cancel);
        if (question.exec() != QMessageBox::Ok)
            return false;
    }
    if (!showFailure(set.save(name, bundle)))
        return false;
    if (overIncompleteFile)
        set.forgetIncompleteFile();
    return true;
}
