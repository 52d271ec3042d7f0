#pragma once
// Lets the windows repaint during long work on the one UI thread. User input is not
// processed meanwhile (clicks and keys wait until the work has ended), and the pending
// events are processed at most every ~50 ms, so calling this once per line of a large file
// costs next to nothing. `force` processes them now (after a step caption changed).
namespace zel {

void processPendingPaint(bool force = false);

}  // namespace zel
