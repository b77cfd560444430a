#pragma once
// One demonstration run end to end on a shown main window, with what every window
// system must see: it passes, shows its caption, enters what the same drags
// entered by hand (tests/app/demo/pieces/) and gives the user's piece back as it
// was, unsaved, with the windows enabled and no cursor of its own left behind.

#include "app/demo/DynamicHelpThread.h"
#include "app/demo/HelpForm.h"
#include "app/window/MainWindow.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/VariantView.h"
#include "model/DocumentFile.h"

#include "app/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>

namespace app_test {

inline std::string pieceText(const std::string& path)
{
    TPeriodData piece;
    const TDocumentResult result = readPeriodFile(path, piece);
    EXPECT_TRUE(result.ok) << path << ": " << result.reason;
    return documentText(piece);
}

// enteredPiece: the file under tests/app/demo/pieces with what the demonstration enters.
inline void runDemonstrationAndCheck(TMainWindow& window, std::unique_ptr<TDynamicHelpThread> demo,
                                     const std::string& enteredPiece)
{
    // The user's own piece, saved under its name and then changed.
    std::filesystem::create_directories(programFolder() + "mvos");
    const std::string userName = programFolder() + "mvos/mine.mvo";
    ASSERT_TRUE(window.getDocuments().save(userName));
    window.getPeriodData()->setTempo(140);
    const std::string userText = documentText(*window.getPeriodData());
    ASSERT_TRUE(window.getDocuments().isModified());

    // Quicker holds; the drags do not depend on the pace (the view runs no timer).
    demo->setSleeper([](int) { QThread::msleep(4); });
    std::string entered;
    bool captionShown = false;
    demo->setOnDemoEnding([&] {
        entered = documentText(*window.getPeriodData());
        captionShown = THelpForm::keyHookOwner() != nullptr;
    });
    TDynamicHelpThread* running = demo.get();
    probe(window).startDemo(std::move(demo));
    ASSERT_TRUE(waitForRunEnd(*running, 240000));

    EXPECT_FALSE(running->hasFailed());
    EXPECT_FALSE(running->wasCancelled());
    EXPECT_TRUE(captionShown);
    EXPECT_EQ(entered, pieceText(std::string(MOTIVO_SOURCE_DIR) + "/tests/app/demo/pieces/" + enteredPiece));
    // The user's piece is back under its own name, still unsaved.
    EXPECT_EQ(documentText(*window.getPeriodData()), userText);
    EXPECT_EQ(window.getPeriodData()->name, userName);
    EXPECT_TRUE(window.getDocuments().isModified());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(probe(window).editor()->isEnabled());
    EXPECT_EQ(THelpForm::keyHookOwner(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window.getEditorView()->isDemoMode());
}

}  // namespace app_test
