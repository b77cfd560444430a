#pragma once
// How long a control's hint stays up, for the whole application.

namespace platform {

// From now on every tooltip of a widget without a duration of its own hides
// after `milliseconds`. Needs the QApplication; a later call changes the time.
void setToolTipDuration(int milliseconds);

}  // namespace platform
