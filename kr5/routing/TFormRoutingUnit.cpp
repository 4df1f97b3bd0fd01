/*
 * One plot's row in the routing panel: a button that makes the plot the signal's destination, and
 * four channel buttons that pick where the signal goes in it. User clicks and calls from the panel
 * meet in the same click handlers, which connect or disconnect the plot. RouteEnableTag remembers
 * the channel, so that enabling the row again links the same one. With more than one acquired
 * channel the row just marks the plot, and a note takes the place of the channel buttons.
 */
#include "kr5/routing/TFormRoutingUnit.h"

#include "kr5/channelmodel/ShownChannelName.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSignalSourceState.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/routing/TFormRoutingPanel.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TFormRoutingUnit::TFormRoutingUnit(TPlotInfo* plotInfo, TFormRoutingPanel& panel, const TSignalSourceState& source,
                                   std::function<void(TFormRoutingUnit*)> selectedCallback, QWidget* parent)
    : QWidget(parent), PlotInfo(plotInfo), SelectedCallback(std::move(selectedCallback)), panel_(panel),
      source_(source) {
  Logger = ObtainModuleLogger("TFormRoutingUnit", "Routing Unit Module", 0x7BFFCB);
  setWindowTitle(QStringLiteral("Routing Unit"));
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(4, 2, 4, 4);

  auto* header = new QHBoxLayout;
  const QString hint = QStringLiteral("Click to select this channel as the signal destination");
  HTMLRadioButtonRouteEnable = new QRadioButton;
  // Without auto-exclusion a click can also uncheck the button, which the click handler takes as
  // switching the destination off. Exclusion between rows is left to the panel.
  HTMLRadioButtonRouteEnable->setAutoExclusive(false);
  HTMLRadioButtonRouteEnable->setToolTip(hint);
  HTMLRadioButtonRouteEnable->setAccessibleName(hint);
  LabelCaption = new QLabel;
  LabelCaption->setStyleSheet(QStringLiteral("font-weight: bold"));
  LabelCaption->setCursor(Qt::PointingHandCursor);
  LabelCaption->installEventFilter(this);
  header->addWidget(HTMLRadioButtonRouteEnable);
  header->addWidget(LabelCaption, 1);
  layout->addLayout(header);

  PanelChannels = new QWidget;
  auto* channels = new QVBoxLayout(PanelChannels);
  channels->setContentsMargins(16, 0, 0, 0);
  channels->setSpacing(0);
  // The group makes the four buttons exclusive among themselves, with ids 1 to 4, while the array
  // counts from 0.
  channelGroup_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(QStringLiteral("Channel %1").arg(i + 1));
    const QString tip = i == 0 ? hint : QStringLiteral("Select this channel as the signal destination");
    button->setToolTip(tip);
    channelGroup_->addButton(button, i + 1);
    channels->addWidget(button);
    HTMLRadioButtonChannel[static_cast<std::size_t>(i)] = button;
    // The clicked signal comes from user clicks, not from setChecked, so the initial check below
    // connects nothing.
    connect(button, &QRadioButton::clicked, this, [this, number = i + 1] { HTMLRadioButtonChannelClick(number); });
  }
  HTMLRadioButtonChannel[0]->setChecked(true);
  layout->addWidget(PanelChannels);

  AdvPanelMultiChannel = new QWidget;
  auto* note = new QVBoxLayout(AdvPanelMultiChannel);
  note->setContentsMargins(4, 4, 4, 4);
  HTMLabelMultiChannel = new QLabel(QStringLiteral("Multiple ADC channels have been selected for simultaneous "
                                                   "acquisition.<br><br>Data will be routed automatically to the "
                                                   "associated Plot channels."));
  HTMLabelMultiChannel->setAlignment(Qt::AlignCenter);
  HTMLabelMultiChannel->setWordWrap(true);
  note->addWidget(HTMLabelMultiChannel);
  AdvPanelMultiChannel->hide();
  layout->addWidget(AdvPanelMultiChannel);

  connect(HTMLRadioButtonRouteEnable, &QRadioButton::clicked, this, [this] { HTMLRadioButtonRouteEnableClick(); });
  // Needs the caption label and all channel buttons to exist, as it writes their texts.
  ChangeNames();
  // Matches the button checked above: the first enabling links channel 1.
  RouteEnableTag = 1;
  SetRadioButtonEnabledState(false);
}

// The record's pointer is cleared only if it still names this row, so another row stored there
// meanwhile is kept.
TFormRoutingUnit::~TFormRoutingUnit() {
  if (PlotInfo && PlotInfo->RoutingUnit == this)
    PlotInfo->RoutingUnit = nullptr;
  ReleaseModuleLogger(Logger);
}

bool TFormRoutingUnit::multiChannel() const { return source_.AcquiredChannels > 1; }

void TFormRoutingUnit::HTMLRadioButtonRouteEnableClick() {
  const TMethodLog log(Logger, "HTMLRadioButtonRouteEnableClick");
  TFormPlot* plot = PlotInfo ? PlotInfo->Plot : nullptr;
  const bool checked = HTMLRadioButtonRouteEnable->isChecked();
  if (!multiChannel()) {
    if (checked) {
      // The other rows disconnect before this plot connects, so two plots are not linked at once.
      panel_.UnitSelected(this);
      RouteEnabled = true;
      SetRadioButtonEnabledState(true);
      if (plot) {
        plot->CheckMultipleChannelMode();
        // Links the channel chosen last: if channel 3 was picked before the row was switched off,
        // it is 3 again.
        plot->Connect(RouteEnableTag);
      }
    } else {
      RouteEnabled = false;
      SetRadioButtonEnabledState(false);
      if (plot)
        plot->Disconnect();
    }
    return;
  }
  // With several channels, unchecking the row neither disconnects the plot nor informs the panel.
  if (!checked)
    return;
  panel_.UnitSelected(this);
  if (plot)
    plot->CheckMultipleChannelMode();
  if (SelectedCallback)
    SelectedCallback(this);
}

// The number is kept even when there is no plot to connect, ready for the next enabling.
void TFormRoutingUnit::HTMLRadioButtonChannelClick(int number) {
  const TMethodLog log(Logger, "ChannelSelected");
  if (PlotInfo && PlotInfo->Plot)
    PlotInfo->Plot->Connect(number);
  RouteEnableTag = number;
}

// Clicking the caption can only switch the row on; on a checked row it does nothing.
void TFormRoutingUnit::LabelCaptionClick() {
  if (!HTMLRadioButtonRouteEnable->isChecked())
    SetEnabled(true);
}

// setChecked does not emit clicked, so the handler is called by hand, and only on the change from
// unchecked to checked. Passing false changes flag and button but leaves the plot connected;
// Deselected is the call that disconnects.
void TFormRoutingUnit::SetEnabled(bool value) {
  RouteEnabled = value;
  const bool wasChecked = HTMLRadioButtonRouteEnable->isChecked();
  HTMLRadioButtonRouteEnable->setChecked(value);
  if (value && !wasChecked)
    HTMLRadioButtonRouteEnableClick();
}

// Disconnects without asking whether the row was the destination, so callers may use it on any
// row.
void TFormRoutingUnit::Deselected() {
  RouteEnabled = false;
  HTMLRadioButtonRouteEnable->setChecked(false);
  SetRadioButtonEnabledState(false);
  if (PlotInfo && PlotInfo->Plot)
    PlotInfo->Plot->Disconnect();
}

void TFormRoutingUnit::SetRadioButtonEnabledState(bool enabled) {
  for (QRadioButton* button : HTMLRadioButtonChannel)
    button->setEnabled(enabled);
}

// Note and channel buttons share the place: exactly one of the two is set visible.
void TFormRoutingUnit::SetMultiChannelNoteVisible(bool visible) {
  AdvPanelMultiChannel->setVisible(visible);
  PanelChannels->setVisible(!visible);
}

// Takes 1 to 4 and indexes the array unchecked, so the caller tests the range. The handler is
// called by hand because setChecked does not emit clicked.
void TFormRoutingUnit::checkChannelButton(int number) {
  QRadioButton* button = HTMLRadioButtonChannel[static_cast<std::size_t>(number - 1)];
  if (button->isChecked())
    return;
  button->setChecked(true);
  HTMLRadioButtonChannelClick(number);
}

void TFormRoutingUnit::SelectChannel(int number) {
  if (Logger)
    Logger->InfoFmt("Selecting channel %d", number);
  if (multiChannel())
    return;
  if (number >= 1 && number <= 4)
    checkChannelButton(number);
  else if (Logger)
    Logger->Error("Unknown channel number");
  // Needed when the button was already checked, as checkChannelButton then returns without
  // connecting.
  if (PlotInfo && PlotInfo->Plot)
    PlotInfo->Plot->Connect(number);
}

// Takes over the plot's name and the names of its channels. Empty channel slots are skipped, and
// the buttons are found by ChannelIndex rather than list position: index 2 names the second
// button.
void TFormRoutingUnit::ChangeNames() {
  TFormPlot* plot = PlotInfo ? PlotInfo->Plot : nullptr;
  if (plot == nullptr)
    return;
  for (const TFormPlotChannel* channel : plot->Channels) {
    if (channel == nullptr)
      continue;
    const int number = channel->ChannelIndex;
    if (number >= 1 && number <= 4)
      HTMLRadioButtonChannel[static_cast<std::size_t>(number - 1)]->setText(
          ShownChannelName(channel->Model.ChannelName));
    else if (Logger)
      Logger->Error("Unknown channel number");
  }
  LabelCaption->setText(plot->PlotName);
}

// A QLabel has no click signal, so the mouse release is watched instead. The event is passed on,
// not swallowed.
bool TFormRoutingUnit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LabelCaption && event->type() == QEvent::MouseButtonRelease)
    LabelCaptionClick();
  return QWidget::eventFilter(watched, event);
}
