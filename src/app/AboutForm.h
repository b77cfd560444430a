#pragma once
// The About box: the program's name, its version, the home-page link and Ok. The
// main window makes one per showing, runs it modally and frees it.

#include "model/InstanceCounter.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;
class TMessageBundle;

class TAbout : public QDialog {
public:
    static constexpr int kClientWidth = 171;
    static constexpr int kClientHeight = 144;

    // openHomePage runs when the link is clicked (the main window's own operation).
    TAbout(QWidget* owner, const TMessageBundle* bundle, std::function<void()> openHomePage);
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
    std::function<void()> openHomePage;
    [[no_unique_address]] TInstanceCounter<"TAbout"> m_instances;
};
