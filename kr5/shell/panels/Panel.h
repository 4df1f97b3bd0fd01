#pragma once

class QWidget;
class TFormMain;

// One panel of the main window: the docking id it is known by (its object
// name), its title, the strip (the tool panel, by caption) it joins, and
// the factory that makes it for the window (null when the program offers
// no such panel). The window places each in registry order once the
// hardware has been scanned, or before the scan when the scan fills it.
struct Panel {
  const char* dockingId;
  const char* title;
  const char* strip;
  QWidget* (*create)(TFormMain& window);
  bool beforeScan = false;
};
