#pragma once

#include <QMainWindow>

class QDockWidget;

// The docking site of the main window: every plot window docks here, the
// plots stacked one above the other or as tabs along its bottom edge. Its
// object name is the docking key under which the layout is known.
class TDockingSite : public QMainWindow {
  Q_OBJECT
public:
  static constexpr char DockingKey[] = "{EB9CCFD9-C392-4A9F-A174-890C223E8308}";

  explicit TDockingSite(QWidget* parent = nullptr);

  // Docks window below the windows already docked. A docked window is
  // dragged away, or floated by a double click on its caption, only while
  // Ctrl is held, so a click on a plot's caption never moves it by mistake.
  void DockWindow(QDockWidget* window);

  // No docking caption ever opens a context menu.
  QMenu* createPopupMenu() override { return nullptr; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
