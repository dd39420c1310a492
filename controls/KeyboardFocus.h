#pragma once
// A button pressed from the keyboard behaves as one clicked with the mouse: it takes the focus
// first, so that the control that had the focus handles its focus loss to the end, and only
// then is it clicked. This holds for push buttons, option buttons and check boxes alike, and
// for every keyboard path that presses one:
// - its access key (Alt+letter); an access key that two visible controls of a window share
//   presses neither and moves the focus from one to the other, as the toolkit does;
// - Space on the button that has the focus (the focus is already there);
// - Enter on the push button that has the focus, and Enter that reaches a dialog holding a
//   default button;
// - Esc in a window that names a cancel button.
// A button that cannot take the focus (no focus policy) is clicked where it stands. When the
// focus loss disables, hides or removes the button, the click does not happen.
//
// The same filter keeps two more rules of the keyboard focus for every window:
// - The focus stays in its own window. When a control that has the focus is hidden (a tab
//   giving way to another), the focus moves on to the next control of the same window, or to
//   the window itself, even while a message box has the keyboard: it never moves on into
//   another child window of the main window, where the next key would change another character.
//   (A disabled control gives the focus on within its window already.) Only a control hidden
//   for itself hands the focus on: the controls of a window that is minimized or hidden (the
//   main window, or a child window inside it) are hidden with it and keep the focus, and the
//   window gives it back to the same control when it is shown again.
// - A list box (combo box) changes its choice with the mouse wheel only while it has the
//   focus; the wheel rolled over it otherwise changes nothing and goes on to what holds it (a
//   scrolling area scrolls), and the wheel never gives it the focus.
//
// One filter on the application does this for every window. Each window calls install() from
// its constructor: the first call puts the filter in place, later calls change nothing, so a
// window built on its own (a test without the program's start-up) gets it too.

class QAbstractButton;
class QWidget;

namespace KeyboardFocus {

void install();

// As install(), and Esc pressed in `window` (and not taken by the control that has the
// focus) presses `cancelButton`.
void install(QWidget* window, QAbstractButton* cancelButton);

} // namespace KeyboardFocus
