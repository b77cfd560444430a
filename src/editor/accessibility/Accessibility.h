#pragma once
// The program as a screen reader reads it (through Qt's accessibility, which Orca
// reads over AT-SPI). install gives the painted widgets their interfaces; the
// widgets tell here what changed, so that a reader hears it (Qt passes nothing on
// while no reader listens).

class QWidget;
class TNote;
class TUMotiveCanvas;
class TVariantView;

namespace accessibility {

// At start-up, before the first window shows; once is enough, more do no harm.
void install();

// The canvas's motive changed: its name (which holds the content) changed.
void motiveChanged(TUMotiveCanvas* canvas);
// The canvas's edit position moved or went.
void editPositionChanged(TUMotiveCanvas* canvas);
// The view's chosen row changed.
void rowChosen(TVariantView* view);
// A note was entered from the view: "Entered G4 eighth" is announced.
void noteEntered(TVariantView* view, const TNote& note);

}  // namespace accessibility
