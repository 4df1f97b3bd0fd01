#pragma once

// Makes every top-level window that is a plain widget (the keyboard
// shortcuts, the harmonic map) a window to assistive technology, with its
// title as name; Qt gives such a widget the role of a filler, which screen
// readers and the accessibility bus do not list as a window. Installed
// before any window is made: an object's accessible interface is made once.
void InstallWindowAccessibility();
