#pragma once

// Assistive technology switches a check box or a radio button through its
// toggle action, which Qt carries out as a bare toggle: the box shows the new
// state, but clicked() is never emitted, and clicked() is what the forms
// answer, since a state set by the program must not run a user's command.
// Installed before any window is made (an object's accessible interface is
// made once), this makes the toggle of those buttons a click, so a screen
// reader's toggle does what the mouse does.
void InstallCheckButtonAccessibility();
