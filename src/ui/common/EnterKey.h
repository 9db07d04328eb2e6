#pragma once
// Enter and Return press the push button that has the focus, as Space does. No window has a
// default button (Enter in a text box presses nothing), and Qt lets Enter press only default
// and auto-default buttons, which a dialog would also make its default on showing.

class QObject;

namespace EnterKey {

// Watches the application's key presses from now on; once is enough, more calls do nothing.
void pressFocusedButtons();

} // namespace EnterKey
