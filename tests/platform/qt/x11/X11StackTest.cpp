// Where the stack watch puts a window that bypasses the manager, and what it counts
// as covering it, decided on snapshots of the root window's children.

#include "platform/qt/x11/X11Stack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::StackedWindow;
using platform::X11Stack;

// Ids are distinct and non-zero, because placeAbove answers 0 when the stack holds no frame.
constexpr X11Stack::WindowId kFrame = 10;   // the owner's frame
constexpr X11Stack::WindowId kEditor = 20;  // the window that stands above it
constexpr X11Stack::WindowId kOther = 30;
constexpr X11Stack::WindowId kHelper = 40;
constexpr X11Stack::WindowId kSecondHelper = 41;

const QRect kFrameRect(100, 100, 800, 600);
const QRect kScreen(0, 0, 1280, 1024);

StackedWindow managed(X11Stack::WindowId id, QRect rect)
{
    // The flags are shown, bypassing the manager and input-only, in that order.
    return {id, rect, true, false, false};
}
StackedWindow bypassing(X11Stack::WindowId id, QRect rect)
{
    return {id, rect, true, true, false};
}
// kwin's, over the frame and 14 px beside and below it, bypassing the manager.
StackedWindow inputOnly(X11Stack::WindowId id, QRect rect)
{
    return {id, rect, true, true, true};
}

const StackedWindow kFrameWindow = managed(kFrame, kFrameRect);
// Reaches to x 989 and y 716, past the frame's last column 899 and last row 699, so part of it
// lies off its owner.
const StackedWindow kEditorWindow = bypassing(kEditor, QRect(500, 200, 490, 517));
// Spans x 86 to 913 and y 100 to 713: the top edge stays, and the whole frame is still contained.
const QRect kFrameAndBorders = kFrameRect.adjusted(-14, 0, 14, 14);

// placeAbove gives the id of the window to stand directly above: the frame, or the topmost
// input-only window containing the frame's whole rectangle, as long as no other managed window
// comes between. The editor's own entry does not end the search, so its present place makes no
// difference.
TEST(X11Stack, TheWindowStandsAboveTheFrameAndTheInputOnlyWindowsLyingOnIt)
{
    struct Case {
        const char* name;
        std::vector<StackedWindow> stack;  // bottom to top
        X11Stack::WindowId above;
    };
    // The page edge is the single row y 1023. It misses the ordinary frame, which ends at 699, and
    // overlaps the whole-screen frame without containing it, so both rows answer the frame.
    const Case cases[] = {
        {"the frame alone", {managed(kOther, kScreen), kFrameWindow, kEditorWindow}, kFrame},
        {"put under another window", {kFrameWindow, kEditorWindow, managed(kOther, kFrameRect)}, kFrame},
        {"kwin's input window, the window above it",
         {kFrameWindow, inputOnly(kHelper, kFrameAndBorders), kEditorWindow}, kHelper},
        {"kwin's input window, the window under it",
         {kFrameWindow, kEditorWindow, inputOnly(kHelper, kFrameAndBorders)}, kHelper},
        {"the window still elsewhere",
         {kEditorWindow, kFrameWindow, inputOnly(kHelper, kFrameAndBorders), managed(kOther, kScreen)}, kHelper},
        {"two on the frame",
         {kFrameWindow, inputOnly(kHelper, kFrameRect), inputOnly(kSecondHelper, kFrameAndBorders)}, kSecondHelper},
        {"one that leaves part of the frame out (fvwm's page edge)",
         {kFrameWindow, inputOnly(kHelper, QRect(0, 1023, 1280, 1)), kEditorWindow}, kFrame},
        {"a page edge over a whole-screen frame",
         {managed(kFrame, kScreen), inputOnly(kHelper, QRect(0, 1023, 1280, 1))}, kFrame},
        {"another window's, on its own frame above",
         {kFrameWindow, managed(kOther, kFrameRect), inputOnly(kHelper, kFrameAndBorders)}, kFrame},
        {"a shown window over the whole frame", {kFrameWindow, managed(kOther, kScreen)}, kFrame},
        {"no frame", {kEditorWindow, inputOnly(kHelper, kFrameAndBorders)}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X11Stack(c.stack).placeAbove(kFrame, kEditor), c.above) << c.name;
}

TEST(X11Stack, OnlyShownManagedWindowsAboveTheFrameCoverTheWindow)
{
    // Shares x 700 to 989 with the editor, while besideEditor ends at x 299, left of the editor's
    // 500.
    const QRect overEditor(700, 400, 300, 200);
    const QRect besideEditor(0, 0, 300, 80);
    struct Case {
        const char* name;
        std::vector<StackedWindow> stack;  // bottom to top
        bool covered;
    };
    // Order counts from the frame, not from the editor: the dialog row is true though the editor
    // is listed above the dialog. Hidden, bypassing and input-only each rule a window out on their
    // own, even where it overlaps the editor. A missing frame or editor gives false.
    const Case cases[] = {
        {"nothing above the frame", {managed(kOther, overEditor), kFrameWindow, kEditorWindow}, false},
        {"a dialog over it", {kFrameWindow, managed(kOther, overEditor), kEditorWindow}, true},
        {"a dialog beside it", {kFrameWindow, managed(kOther, besideEditor), kEditorWindow}, false},
        {"a hidden window over it", {kFrameWindow, {kOther, overEditor, false, false, false}, kEditorWindow}, false},
        {"a menu or a hint over it", {kFrameWindow, kEditorWindow, bypassing(kOther, overEditor)}, false},
        {"the drawn pointer over it", {kFrameWindow, kEditorWindow, bypassing(kOther, QRect(600, 300, 32, 32))}, false},
        {"kwin's input window", {kFrameWindow, inputOnly(kHelper, kFrameAndBorders), kEditorWindow}, false},
        {"a managed input-only window", {kFrameWindow, {kOther, overEditor, true, false, true}, kEditorWindow}, false},
        {"the window not in the stack", {kFrameWindow, managed(kOther, overEditor)}, false},
        {"no frame", {managed(kOther, overEditor), kEditorWindow}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X11Stack(c.stack).covers(kFrame, kEditor), c.covered) << c.name;
}

}  // namespace
