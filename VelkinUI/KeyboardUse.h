#pragma once

#include <Qt>

namespace tessaron::KeyboardUse {

// Whether focus that arrived for `reason` was given by the keyboard. Tab, Backtab and shortcuts are
// the keyboard's reasons, but Qt also passes the focus on with the Tab reason when the focused
// control is disabled or hidden: after a click on a button that disables itself, its neighbour
// gets the focus "by Tab" though nobody pressed a key. So those reasons count only while the last
// input was a key, not a click or a touch. Before any input, they count.
bool gaveFocus(Qt::FocusReason reason);

// Starts watching the application's input (once; every caller of gaveFocus should call it early,
// as a control that follows its focus does when it is made).
void watch();

} // namespace tessaron::KeyboardUse
