#pragma once
// TAbout, the About box: the program's name, its version, the home-page link and Ok. The
// main window makes one per showing, runs it modally and frees it.

#include "model/InstanceCounter.h"

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;
class TBaseActionInterface;
class TBaseService;

class TAbout : public QDialog {
public:
    static constexpr int kClientWidth = 171;
    static constexpr int kClientHeight = 144;

    // A click on the link opens the home page through the action interface.
    TAbout(QWidget* owner, TBaseService* service, TBaseActionInterface* actions);
    ~TAbout() override;

    void Label5Click();

    QLabel* getNameLabel() const { return label1; }
    QLabel* getVersionLabel() const { return label2; }
    QLabel* getLinkLabel() const { return label5; }
    QPushButton* getOkButton() const { return button1; }
    QUrl getHomePage() const { return homePage; }

private:
    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    QLabel* label5 = nullptr;
    QPushButton* button1 = nullptr;
    QUrl homePage;
    TBaseActionInterface* actions;  // not owned
    [[no_unique_address]] TInstanceCounter<"TAbout"> m_instances;
};
