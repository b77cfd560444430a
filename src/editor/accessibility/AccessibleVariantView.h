#pragma once
// TAccessibleVariantView: what a screen reader reads of the motive editor's view,
// which paints its candidates. Child 0 announces what the editor did (a note
// entered); children 1.. are the candidate rows of the half a choice is made in
// (viewRows): a note row says its note and whether it is a chord tone, a chord
// its root and kind; the chosen row has the focus.

#include "editor/accessibility/AccessiblePart.h"

#include <QAccessibleWidget>

#include <string>
#include <vector>

class TVariantView;

class TAccessibleVariantView : public QAccessibleWidget {
public:
    explicit TAccessibleVariantView(TVariantView* view);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    // The announcement child takes the text and shows, which a screen reader speaks.
    void announce(const QString& text);
    const QString& getAnnouncement() const { return announcement; }
    // The child index of the chosen row, -1 when no row is chosen.
    int chosenChild() const;

    TVariantView* view() const;

private:
    mutable TAccessibleParts parts;
    QString announcement;
};

// One candidate row of the view as a reader reads it.
struct TViewRow {
    std::string name;
    QRect rect;  // view-client pixels
    bool chosen = false;
};
// The candidates of the half a choice is made in, as rows: the notes of the
// waiting half (the current one while that has none), top row first, or the
// chords of the current half (the waiting one while that has none) in grid order.
std::vector<TViewRow> viewRows(TVariantView& view);

// A candidate row of the choosing half: row 0 is the top one.
class TAccessibleCandidateRow : public TAccessiblePart {
public:
    TAccessibleCandidateRow(TVariantView* view, int row);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

private:
    // This row now; false when there are fewer rows.
    bool current(TViewRow& out) const;
    int row = 0;
};

// The editor's announcements, spoken when it shows.
class TAccessibleAnnouncement : public TAccessiblePart {
public:
    explicit TAccessibleAnnouncement(TVariantView* view);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Notification; }
};
