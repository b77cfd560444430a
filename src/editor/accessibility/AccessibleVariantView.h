#pragma once
// TAccessibleVariantView: what a screen reader reads of the motive editor's view,
// which paints its candidates. Child 0 announces what the editor did (a note
// entered); children 1.. are the candidate rows of the half a note is chosen in
// (the waiting half, which a push or a key enters from), top row first, each saying
// its note and whether it is a chord tone; the chosen row has the focus.

#include "editor/accessibility/AccessiblePart.h"
#include "engine/Scheme.h"

#include <QAccessibleWidget>

#include <vector>

class TNoteVariantStrategy;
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
    // The child of the chosen row, null when no row is chosen.
    int chosenChild() const;

    TVariantView* view() const;

private:
    mutable TAccessibleParts parts;
    QString announcement;
};

// The half whose candidates a note is chosen from: the waiting half, or the
// current one while the waiting half has none; null strategy when neither has.
struct TChoosingHalf {
    const TNoteVariantStrategy* strategy = nullptr;
    int half = 0;
};
TChoosingHalf choosingHalf(const TVariantView& view);

// A candidate row of the choosing half: row 0 is the top one.
class TAccessibleCandidateRow : public TAccessiblePart {
public:
    TAccessibleCandidateRow(TVariantView* view, int row);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

private:
    TVariantView* view() const;
    // The candidate of this row now; false when there are fewer rows.
    bool candidate(TScVariant& out) const;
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
