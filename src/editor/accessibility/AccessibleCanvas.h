#pragma once
// TAccessibleCanvas: what a screen reader reads of a motive's staff. Its name says
// where the motive stands in the form and what it holds; its one child is the
// edit position (the grey line), which says its time and the note there.

#include "editor/accessibility/AccessiblePart.h"

#include <QAccessibleWidget>

#include <string>

class TUMotiveCanvas;

class TAccessibleCanvas : public QAccessibleWidget {
public:
    explicit TAccessibleCanvas(TUMotiveCanvas* canvas);

    QString text(QAccessible::Text t) const override;
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    TUMotiveCanvas* canvas() const;

private:
    mutable TAccessibleParts parts;
};

// The canvas's edit position: "Bar 1, beat 2: G4 eighth".
class TAccessibleEditPosition : public TAccessiblePart {
public:
    explicit TAccessibleEditPosition(TUMotiveCanvas* canvas);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StaticText; }

private:
    TUMotiveCanvas* canvas() const;
};

// Where the canvas's motive stands: a card's "Sentence 1, phrase A, motive 2" in
// the form, "Way result" for a way's result, "Motive" for any other staff.
std::string canvasPlace(const TUMotiveCanvas& canvas);
