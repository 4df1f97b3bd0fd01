#pragma once

#include <QObject>
#include <Qt>

class QMenu;
class TMyCodeSiteObject;
class TFormPlot;
struct PlotTypeRow;
namespace kr {
class PlotSurface;
}

// A press, move or release of the pointer over the plot's data view.
struct PlotPointerEvent {
  Qt::MouseButton Button = Qt::NoButton;
  Qt::KeyboardModifiers Shift;
  int X = 0;
  int Y = 0;
};

// One tool of a plot window (zoom, pointer, annotations, areas, print, file
// …), attached for the window's life to the window and its surface. The
// window hands every tool, in the tool list's order, the pointer over the
// data view, the keys, its rows of the context menu and the window's
// changes; the tool's commands are rows of the plot command table, which
// run it. A tool binds the surface's events no other tool shares itself.
class PlotTool {
public:
  PlotTool(TFormPlot& window, kr::PlotSurface& surface);
  virtual ~PlotTool();
  PlotTool(const PlotTool&) = delete;
  PlotTool& operator=(const PlotTool&) = delete;

  // Adds the tool's rows to the context menu of the data view.
  virtual void AddMenuRows(QMenu&) {}
  virtual void MouseDown(const PlotPointerEvent&) {}
  virtual void MouseMove(const PlotPointerEvent&) {}
  virtual void MouseUp(const PlotPointerEvent&) {}
  // A key pressed on the plot; the tool sets key to 0 when it consumed it.
  virtual void KeyDown(int&, Qt::KeyboardModifiers) {}
  // The channels' points changed: whether any channel holds points now.
  virtual void DataChanged(bool) {}
  // The window shows another plot type.
  virtual void PlotTypeChanged(const PlotTypeRow&) {}

protected:
  TFormPlot& window_;
  kr::PlotSurface& surface_;
  // The context of the tool's connections and the parent of its timers: they
  // end with the tool, before the window's widgets go.
  QObject scope_;
  // The plot module's log, or null while there is none.
  TMyCodeSiteObject* logger_ = nullptr;
};
