/*
 * Shows at most one panel at a time in open_, to the left of a column of tabs. panels_ holds the
 * added panels in order and inStrip_ those that have a tab; a tab's index is its position in
 * inStrip_, so rebuildTabs() must follow a change to that list. A click goes through tabClicked()
 * to OpenPanel() or ClosePanel(), and both end in fitWidth(), which resizes the strip and emits
 * widthFitted.
 */
#include "kr5/shell/forms/TToolPanelStrip.h"

#include "kr5/shell/forms/TToolPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

TToolPanelStrip::TToolPanelStrip(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  open_ = new QWidget(this);
  // Hidden explicitly, because OpenedPanel() reads the open state from this widget.
  open_->hide();
  auto* openLayout = new QVBoxLayout(open_);
  openLayout->setContentsMargins(0, 0, 0, 0);
  openLayout->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(4, 1, 1, 1);
  header->setSpacing(1);
  caption_ = new QLabel(open_);
  pin_ = new QToolButton(open_);
  pin_->setCheckable(true);
  pin_->setAutoRaise(true);
  close_ = new QToolButton(open_);
  close_->setAutoRaise(true);
  close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  close_->setToolTip("Close panel");
  close_->setAccessibleName("Close panel");
  header->addWidget(caption_, 1);
  header->addWidget(pin_);
  header->addWidget(close_);
  openLayout->addLayout(header);
  stack_ = new QStackedWidget(open_);
  openLayout->addWidget(stack_, 1);
  tabs_ = new QTabBar(this);
  tabs_->setShape(QTabBar::RoundedEast);
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  layout->addWidget(open_);
  layout->addWidget(tabs_, 0, Qt::AlignTop);
  connect(tabs_, &QTabBar::tabBarClicked, this, &TToolPanelStrip::tabClicked);
  connect(close_, &QToolButton::clicked, this, &TToolPanelStrip::ClosePanel);
  connect(pin_, &QToolButton::toggled, this, &TToolPanelStrip::SetPinned);
  SetPinned(true);
  // Installed on the application, so that presses on widgets outside the strip are seen too.
  qApp->installEventFilter(this);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

TToolPanel* TToolPanelStrip::AddPanel(const QString& caption, int openWidth) {
  auto* panel = new TToolPanel(caption, openWidth, stack_);
  // The first widget added becomes the stack's current one, but no panel counts as open while
  // open_ is hidden.
  stack_->addWidget(panel);
  panels_ << panel;
  inStrip_ << panel;
  connect(panel, &TToolPanel::OpenWidthChanged, this, &TToolPanelStrip::fitWidth);
  connect(panel, &TToolPanel::CaptionChanged, this, &TToolPanelStrip::rebuildTabs);
  rebuildTabs();
  return panel;
}

// Also finds panels taken out of the strip; of several with the same caption, the first added
// wins.
TToolPanel* TToolPanelStrip::FindPanel(const QString& caption) const {
  for (TToolPanel* panel : panels_)
    if (panel->Caption() == caption)
      return panel;
  return nullptr;
}

void TToolPanelStrip::SetPanelInStrip(TToolPanel* panel, bool inStrip) {
  if (PanelInStrip(panel) == inStrip)
    return;
  // Closed while it still has its tab, since an open panel is looked up in inStrip_.
  if (!inStrip && OpenedPanel() == panel)
    ClosePanel();
  // Rebuilt in the order of panels_, so a returning panel regains its place: from A, B, C, taking
  // B out leaves A, C, and putting it back gives A, B, C.
  const QList<TToolPanel*> before = inStrip_;
  inStrip_.clear();
  for (TToolPanel* p : panels_)
    if (p == panel ? inStrip : before.contains(p))
      inStrip_ << p;
  rebuildTabs();
}

bool TToolPanelStrip::PanelInStrip(const TToolPanel* panel) const {
  return inStrip_.contains(const_cast<TToolPanel*>(panel));
}

void TToolPanelStrip::OpenPanel(TToolPanel* panel) {
  if (!PanelInStrip(panel))
    return;
  stack_->setCurrentWidget(panel);
  caption_->setText(panel->Caption());
  open_->show();
  // Only tabBarClicked is connected, which a change of index made by code does not emit, so this
  // does not come back to tabClicked().
  tabs_->setCurrentIndex(static_cast<int>(inStrip_.indexOf(panel)));
  fitWidth();
}

void TToolPanelStrip::ClosePanel() {
  open_->hide();
  fitWidth();
}

TToolPanel* TToolPanelStrip::OpenedPanel() const {
  // isVisibleTo() ignores whether the strip itself is on screen, so a panel opened before the main
  // window is shown counts as open. The cast relies on AddPanel() being what fills stack_.
  return open_->isVisibleTo(this) ? static_cast<TToolPanel*>(stack_->currentWidget()) : nullptr;
}

bool TToolPanelStrip::Pinned() const { return pin_->isChecked(); }

void TToolPanelStrip::SetPinned(bool pinned) {
  // Without the blocker setChecked() would emit toggled and call this method again.
  const QSignalBlocker block(pin_);
  pin_->setChecked(pinned);
  pin_->setIcon(style()->standardIcon(pinned ? QStyle::SP_TitleBarUnshadeButton : QStyle::SP_TitleBarShadeButton));
  pin_->setToolTip(pinned ? "Unpin panel" : "Pin panel open");
  pin_->setAccessibleName(pin_->toolTip());
}

// An unpinned panel closes at a click anywhere else in its window. A press
// that no widget takes passes up through its parents, so where it landed
// decides, not which widget sees it.
bool TToolPanelStrip::eventFilter(QObject* watched, QEvent* event) {
  // The result is false on every path, so the press still reaches its widget, even when it closes
  // the panel.
  if (event->type() != QEvent::MouseButtonPress || Pinned() || !OpenedPanel())
    return false;
  const auto* target = qobject_cast<QWidget*>(watched);
  const QPoint at = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
  // Presses in other windows, such as dialogs, leave the panel open, as do those on the strip
  // itself.
  if (target && target->window() == window() && !rect().contains(at))
    ClosePanel();
  return false;
}

void TToolPanelStrip::rebuildTabs() {
  const QSignalBlocker block(tabs_);
  while (tabs_->count() > 0)
    tabs_->removeTab(0);
  for (const TToolPanel* panel : inStrip_)
    tabs_->addTab(panel->Caption());
  // Removing and adding tabs loses the selection, so the open panel's tab is selected again at its
  // new index.
  if (TToolPanel* open = OpenedPanel())
    tabs_->setCurrentIndex(static_cast<int>(inStrip_.indexOf(open)));
  fitWidth();
}

void TToolPanelStrip::tabClicked(int index) {
  // value() gives null for an index outside the list, such as the -1 of a click beside the tabs.
  TToolPanel* panel = inStrip_.value(index);
  if (!panel)
    return;
  if (OpenedPanel() == panel)
    ClosePanel();
  else
    OpenPanel(panel);
}

void TToolPanelStrip::fitWidth() {
  const TToolPanel* open = OpenedPanel();
  if (open)
    open_->setFixedWidth(open->OpenWidth());
  // Margins and spacing are zero, so the sum is exact: tabs 24 wide and a panel of 300 give 324,
  // or 24 when closed.
  setFixedWidth(tabs_->sizeHint().width() + (open ? open->OpenWidth() : 0));
  emit widthFitted();
}
