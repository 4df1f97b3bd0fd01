/*
 * Builds and lays out the list of channel rows beside a plot and holds the switch that hides
 * inactive channels. The constructor creates one row per channel, adds it to the plot's shared
 * list and fixes the panel's width from the row width. PositionChannels and resizing both go
 * through FormResize, which stacks the rows and sets the height of the scrolled content. The
 * switch is published in PlotContext, where SetChannelActive reads it, so a change takes effect by
 * activating the current channel again.
 */
#include "kr5/channels/TFormPlotChannelsPanel.h"

#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/core/TMethodLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kTopPanelHeight = 31;
}

// plotContext and its channel list must exist, while a null plotInfo gives a panel without rows.
TFormPlotChannelsPanel::TFormPlotChannelsPanel(QWidget* owner, Session& session, TPlotContext* plotContext,
                                               TPlotInfo* plotInfo)
    : QWidget(owner), PlotContext(plotContext), PlotInfo(plotInfo), Channels(plotContext->Channels),
      ChannelCount(plotInfo ? plotInfo->ChannelCount : 0),
      Logger(ObtainModuleLogger("TFormPlotChannelsPanel", "Plot Channels Panel Module", 0xE0FFE0)) {
  const TMethodLog log(Logger, "TFormPlotChannelsPanel constructor");
  resize(263, 519);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  AdvPanelTop = new QFrame(this);
  AdvPanelTop->setFixedHeight(kTopPanelHeight);
  HTMLCheckBoxAutoHideInactive = new QCheckBox(QStringLiteral("Automatically hide inactive channels"), AdvPanelTop);
  // In a layout, so that the box takes the width its caption needs in the
  // window's font.
  auto* top = new QHBoxLayout(AdvPanelTop);
  top->setContentsMargins(7, 0, 0, 0);
  top->addWidget(HTMLCheckBoxAutoHideInactive);
  HTMLCheckBoxAutoHideInactive->setToolTip(
      QStringLiteral("Automatically hide inactive channels when activating a new channel"));
  HTMLCheckBoxAutoHideInactive->setChecked(true);
  connect(HTMLCheckBoxAutoHideInactive, &QCheckBox::clicked, this, [this] { HTMLCheckBoxAutoHideInactiveClick(); });
  layout->addWidget(AdvPanelTop);
  ScrollBox = new QScrollArea(this);
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content is not resized by the scroll area, so FormResize and the fixed width below
  // determine its size.
  ScrollBox->setWidgetResizable(false);
  AdvPanelScroll = new QWidget;
  AdvPanelScroll->resize(263, 519);
  ScrollBox->setWidget(AdvPanelScroll);
  layout->addWidget(ScrollBox, 1);
  // Published before the rows are created, so a row can find the switch from the start.
  PlotContext->AutoHideCheckBox = HTMLCheckBoxAutoHideInactive;

  int rowWidth = 0;
  // Channel numbers start at 1, while the row's place in the list starts at 0.
  for (int i = 1; i <= ChannelCount; ++i) {
    auto* row = new TFormPlotChannel(nullptr, session, PlotContext, i, PlotInfo);
    rowWidth = row->width();
    row->setParent(AdvPanelScroll);
    // Qt hides a widget when its parent changes, so the row has to be shown explicitly.
    row->show();
    Channels->push_back(row);
  }
  const int scrollBarWidth = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Leaves room for the scroll bar beside the rows: a row of 240 and a bar of 17 give 258.
  const int width = rowWidth + scrollBarWidth + 1;
  setFixedWidth(width);
  AdvPanelScroll->setFixedWidth(rowWidth);
  PositionChannels();
}

TFormPlotChannelsPanel::~TFormPlotChannelsPanel() {
  {
    // The inner block ends this log entry before the logger it uses is released.
    const TMethodLog log(Logger, "TFormPlotChannelsPanel destructor");
    // Each row once; the entries stay in the plot's list, emptied, so nothing
    // reaches a deleted row through it.
    for (TFormPlotChannel*& row : *Channels) {
      // A deleted widget leaves its parent's child list, so Qt doesn't delete the row a second
      // time with the scroll panel.
      delete row;
      row = nullptr;
    }
  }
  ReleaseModuleLogger(Logger);
}

// Rows of 60 and 80 get the tops 0 and 60, and the result is 140. Null entries take no space.
int TFormPlotChannelsPanel::stackRows() {
  int top = 0;
  for (TFormPlotChannel* row : *Channels) {
    if (row == nullptr)
      continue;
    row->move(0, top);
    top += row->height();
  }
  return top;
}

// Never negative: a panel 20 high, lower than its top strip, gives 0.
int TFormPlotChannelsPanel::clientHeight() const { return std::max(0, height() - kTopPanelHeight); }

void TFormPlotChannelsPanel::PositionChannels() {
  const TMethodLog log(Logger, "PositionChannels");
  // Saved because hiding and resizing the content can move the scroll bar. It is put back once the
  // new height has set the range.
  const int position = ScrollBox->verticalScrollBar()->value();
  AdvPanelScroll->hide();
  // Sized as after a resize: a panel cut to the visible height would hide
  // the rows below it with nothing left to scroll.
  FormResize();
  AdvPanelScroll->show();
  ScrollBox->verticalScrollBar()->setValue(position);
}

// In a panel 519 high the visible area is 488: rows of 240 in total give content of 489, rows of
// 600 give 600.
void TFormPlotChannelsPanel::FormResize() {
  const int top = stackRows();
  // Always one pixel taller than the visible area, so the area keeps a
  // scroll range.
  AdvPanelScroll->setFixedHeight(std::max(top, clientHeight() + 1));
}

void TFormPlotChannelsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

// Activating the current channel again applies the switch to the other traces. Without an active
// channel, or with one that has no plotted points, the change waits for the next activation.
void TFormPlotChannelsPanel::HTMLCheckBoxAutoHideInactiveClick() {
  const TMethodLog log(Logger, "HTMLCheckBoxAutoHideInactiveClick");
  TFormPlotChannel* active = PlotContext->Window ? PlotContext->Window->GetActiveChannel() : nullptr;
  if (active && !active->Model.PlotData.X.empty())
    active->SetChannelActive();
}

void TFormPlotChannelsPanel::ToggleAutoHideState() {
  const TMethodLog log(Logger, "ToggleAutoHideState");
  HTMLCheckBoxAutoHideInactive->setChecked(!HTMLCheckBoxAutoHideInactive->isChecked());
  // setChecked doesn't emit clicked, so the handler has to be called here for the new state to
  // take effect.
  HTMLCheckBoxAutoHideInactiveClick();
}
