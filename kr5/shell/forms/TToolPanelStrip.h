#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TToolPanel;

// The strip of tool panels on the right of the main window: one tab per
// panel in the strip; a click on a tab slides its panel open beside the tabs
// at the panel's open width, a second click closes it again. A panel hidden
// from the strip keeps its content but has no tab. Above the open panel its
// caption, a pin and a close button: a pinned panel stays open while the user
// works elsewhere; an unpinned one closes at the first click outside the
// strip.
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
  bool Pinned() const;
  void SetPinned(bool pinned);
  QToolButton* PinButton() const { return pin_; }
  QToolButton* CloseButton() const { return close_; }

signals:
  // The strip took a new width (a panel opened, closed or changed its
  // open width).
  void widthFitted();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void rebuildTabs();
  void tabClicked(int index);
  void fitWidth();

  QList<TToolPanel*> panels_;
  QList<TToolPanel*> inStrip_;
  QTabBar* tabs_;
  QStackedWidget* stack_;
  QWidget* open_;
  QLabel* caption_;
  QToolButton* pin_;
  QToolButton* close_;
};
