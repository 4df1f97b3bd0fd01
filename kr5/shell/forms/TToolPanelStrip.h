#pragma once

#include <QList>
#include <QWidget>

class QStackedWidget;
class QTabBar;
class TToolPanel;

// The strip of tool panels on the right of the main window: one tab per
// panel in the strip; a click on a tab slides its panel open beside the tabs
// at the panel's open width, a second click closes it again. A panel hidden
// from the strip keeps its content but has no tab.
class TToolPanelStrip : public QWidget {
  Q_OBJECT
public:
  explicit TToolPanelStrip(QWidget* parent = nullptr);

  TToolPanel* AddPanel(const QString& caption, int openWidth);
  // The panel with this caption, or null.
  TToolPanel* FindPanel(const QString& caption) const;
  void SetPanelInStrip(TToolPanel* panel, bool inStrip);
  bool PanelInStrip(const TToolPanel* panel) const;
  void OpenPanel(TToolPanel* panel);
  void ClosePanel();
  // The open panel, or null.
  TToolPanel* OpenedPanel() const;
  QTabBar* Tabs() const { return tabs_; }

private:
  void rebuildTabs();
  void tabClicked(int index);
  void fitWidth();

  QList<TToolPanel*> panels_;
  QList<TToolPanel*> inStrip_;
  QTabBar* tabs_;
  QStackedWidget* stack_;
};
