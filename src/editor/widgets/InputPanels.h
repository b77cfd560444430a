#pragma once
// TTempPanel, TKeyPanel, TZataktPanel: the tempo, key and anacrusis choosers of the
// main window and the new-piece dialog.

#include "model/InstanceCounter.h"
#include "model/Key.h"
#include "model/Measure.h"

#include <QSpinBox>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class TBaseService;
class THintPanel;

// A spin box whose value changes only through its arrows or code.
class TCSpinEdit : public QSpinBox {
public:
    TCSpinEdit(QWidget* owner, int minimum, int maximum);
};

class TTempPanelListener {
public:
    virtual ~TTempPanelListener() = default;
    virtual void tempoChosen(int tempo) = 0;
};

// Seven tempo names beside the exact tempo, 50 to 150.
class TTempPanel : public QWidget {
public:
    TTempPanel(QWidget* owner, TBaseService* service);

    void initControls();
    void setTempo(int tempo);
    void setRandomTempo();
    // The name whose tempo is nearest the value.
    static int nameIndexFor(int tempo);

    static int getPanelWidth() { return 165; }
    static int getPanelHeight() { return 21; }

    TCSpinEdit* spinBox = nullptr;
    QComboBox* nameCombo = nullptr;
    TBaseService* service = nullptr;
    TTempPanelListener* tempoListener = nullptr;  // set by the owner

private:
    void nameChosen(int index);
    void valueChanged(int value);
    void tellListener();

    bool m_settingTempo = false;  // setTempo selects a name without telling anyone
    [[no_unique_address]] TInstanceCounter<"TTempPanel"> m_instances;
};

// Mode (major, minor) and the 15 keys of that mode.
class TKeyPanel : public QWidget {
public:
    TKeyPanel(QWidget* owner, TBaseService* service);

    void initControls();
    void showKey(const TKey& key);
    TKey getKey() const;
    void setRandomKey();
    void refillKeys();

    // Wide enough for "7 Sharps: ais-moll" in the 11-pixel face.
    static int getPanelWidth() { return 126; }
    static int getPanelHeight() { return 27 + 21; }

    TBaseService* service = nullptr;
    QComboBox* modeCombo = nullptr;
    QComboBox* keyCombo = nullptr;

private:
    [[no_unique_address]] TInstanceCounter<"TKeyPanel"> m_instances;
};

// Motive type (iambus, trochee, amphibrachys) with its picture and, for the types
// with an anacrusis, the duration before or after the bar line.
class TZataktPanel : public QWidget {
public:
    TZataktPanel(QWidget* owner, TBaseService* service, TMeasure measure);

    void initControls();
    void select(int type, int durationIndex);
    void setMeasure(TMeasure newMeasure);
    short getZatakt() const;
    void setRandomChoice();
    void fillDurations();
    void updateLabel();
    void updatePicture();

    // The longest duration name and two lines of the duration text fit.
    static int getPanelWidth() { return 177; }
    static int getPanelHeight() { return 75 + 21; }

    THintPanel* picture = nullptr;
    QListWidget* typeList = nullptr;
    QComboBox* durationCombo = nullptr;
    QLabel* durationLabel = nullptr;
    TMeasure measure;
    TBaseService* service = nullptr;

private:
    [[no_unique_address]] TInstanceCounter<"TZataktPanel"> m_instances;
};
