#include "kr5/shell/forms/TToolPanelStrip.h"

#include "kr5/shell/forms/TToolPanel.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTabBar>

TToolPanelStrip::TToolPanelStrip(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  stack_ = new QStackedWidget(this);
  stack_->hide();
  tabs_ = new QTabBar(this);
  tabs_->setShape(QTabBar::RoundedEast);
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  layout->addWidget(stack_);
  layout->addWidget(tabs_, 0, Qt::AlignTop);
  connect(tabs_, &QTabBar::tabBarClicked, this, &TToolPanelStrip::tabClicked);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

TToolPanel* TToolPanelStrip::AddPanel(const QString& caption, int openWidth) {
  auto* panel = new TToolPanel(caption, openWidth, stack_);
  stack_->addWidget(panel);
  panels_ << panel;
  inStrip_ << panel;
  connect(panel, &TToolPanel::OpenWidthChanged, this, &TToolPanelStrip::fitWidth);
  connect(panel, &TToolPanel::CaptionChanged, this, &TToolPanelStrip::rebuildTabs);
  rebuildTabs();
  return panel;
}

TToolPanel* TToolPanelStrip::FindPanel(const QString& caption) const {
  for (TToolPanel* panel : panels_)
    if (panel->Caption() == caption)
      return panel;
  return nullptr;
}

void TToolPanelStrip::SetPanelInStrip(TToolPanel* panel, bool inStrip) {
  if (PanelInStrip(panel) == inStrip)
    return;
  if (!inStrip && OpenedPanel() == panel)
    ClosePanel();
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
  stack_->show();
  tabs_->setCurrentIndex(static_cast<int>(inStrip_.indexOf(panel)));
  fitWidth();
}

void TToolPanelStrip::ClosePanel() {
  stack_->hide();
  fitWidth();
}

TToolPanel* TToolPanelStrip::OpenedPanel() const {
  return stack_->isVisibleTo(this) ? static_cast<TToolPanel*>(stack_->currentWidget()) : nullptr;
}

void TToolPanelStrip::rebuildTabs() {
  const QSignalBlocker block(tabs_);
  while (tabs_->count() > 0)
    tabs_->removeTab(0);
  for (const TToolPanel* panel : inStrip_)
    tabs_->addTab(panel->Caption());
  if (TToolPanel* open = OpenedPanel())
    tabs_->setCurrentIndex(static_cast<int>(inStrip_.indexOf(open)));
  fitWidth();
}

void TToolPanelStrip::tabClicked(int index) {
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
    stack_->setFixedWidth(open->OpenWidth());
  setFixedWidth(tabs_->sizeHint().width() + (open ? open->OpenWidth() : 0));
}
