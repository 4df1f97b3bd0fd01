#pragma once

// A plot window's row in the routing panel, as the window calls it. The
// routing panel lies above the plot windows, so a window reaches its row only
// through this interface, which the row implements.
class TPlotRoutingRow {
public:
  virtual ~TPlotRoutingRow() = default;

  // The window's active channel became number: the row's channel choice
  // follows it (single-channel acquisition only).
  virtual void SelectChannel(int number) = 0;
  // The plot's or a channel's name changed: the row's captions follow.
  virtual void ChangeNames() = 0;
};
