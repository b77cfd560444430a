#pragma once
// What the editing interface asks of the main window: the shared objects of the
// run and a few window services. The main window implements it.

#include <memory>
#include <string>

class QWidget;
class TPlayer;
class TMotivePlayer;
class TMotivePlayerListener;
class TMessageBundle;
class TScheme;
class TInstrumentConf;
class TMotive;
class TVariantModel;
class TColorPanelListener;

class TBaseService {
public:
    virtual ~TBaseService() = default;

    virtual TPlayer* getPlayer() = 0;
    virtual TMotivePlayer* getMotivePlayer() = 0;
    virtual const TMessageBundle* getMessageBundle() = 0;
    virtual TScheme* getScheme() = 0;
    virtual QWidget* getPostMessagePanel() = 0;
    virtual TInstrumentConf* getInstrumentConf() = 0;
    // Level of the cursor-delay track bar: the push-counter step of the variant view.
    virtual int getCursorDelay() = 0;

    // The editor window's caption becomes the bundle text of the key.
    virtual void setEditorCaption(const std::string& hintKey) = 0;
    virtual void setMainWindowEnabled(bool enabled) = 0;
    virtual void setActiveControl(QWidget* control) = 0;
    // Enables the remembered control; false when none is remembered.
    virtual bool enableActiveControl(bool enabled) = 0;
    virtual void scrollCardBesideEditor(const TMotive* motive, const TMotive* reference) = 0;
    virtual void playMotive(const TMotive* motive) = 0;

    virtual TMotivePlayerListener* getPlayerListenerOf(const TMotive* motive) = 0;
    // A new model of that kind for the motive's canvas; null when no canvas shows
    // the motive.
    virtual std::unique_ptr<TVariantModel> getNoteVariantModel(TMotive* motive) = 0;
    virtual std::unique_ptr<TVariantModel> getChordVariantModel(TMotive* motive) = 0;
    virtual TColorPanelListener* getEditorColorPanelListener() = 0;
};
