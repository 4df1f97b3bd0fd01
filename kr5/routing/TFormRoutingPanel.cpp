/*
 * Keeps one routing row per plot and settles which row is the signal's destination. AddPlot and
 * RemovePlot keep UnitList, the layout and the empty-list label in step. A click in a row comes
 * back through UnitSelected, which deselects the other rows, and in multi-channel acquisition also
 * through RoutingUnitSelectedCallback. CheckMultipleChannelMode brings rows and plots into line
 * with the number of acquired channels.
 */
#include "kr5/routing/TFormRoutingPanel.h"

#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSignalSourceState.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/routing/TFormRoutingUnit.h"

#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

TFormRoutingPanel::TFormRoutingPanel(const TSignalSourceState& source, QWidget* parent)
    : QWidget(parent), source_(source) {
  Logger = ObtainModuleLogger("TFormRoutingPanel", "Routing Panel Module", 0x7CFF44);
  setWindowTitle(QStringLiteral("Routing"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  LabelTitle = new QLabel(QStringLiteral("Signal Destinations"));
  LabelTitle->setStyleSheet(QStringLiteral("font-weight: bold"));
  layout->addWidget(LabelTitle);
  ScrollBox = new QScrollArea;
  ScrollBox->setWidgetResizable(true);
  ScrollBox->setFrameShape(QFrame::NoFrame);
  AdvPanelScroll = new QWidget;
  rowsLayout_ = new QVBoxLayout(AdvPanelScroll);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(1);
  HTMLabelEmptlList = new QLabel(QStringLiteral("This list is empty because no plots are open."));
  HTMLabelEmptlList->setWordWrap(true);
  rowsLayout_->addWidget(HTMLabelEmptlList);
  rowsLayout_->addStretch(1);
  ScrollBox->setWidget(AdvPanelScroll);
  layout->addWidget(ScrollBox, 1);
  SetPanelHeight(0);
}

// The rows are deleted here, while the panel's members still exist and before QWidget would delete
// them as children.
TFormRoutingPanel::~TFormRoutingPanel() {
  for (const TUnitInfo& info : UnitList)
    delete info.Unit;
  UnitList.clear();
  ReleaseModuleLogger(Logger);
}

TFormRoutingUnit* TFormRoutingPanel::AddPlot(TPlotInfo* plot) {
  const TMethodLog log(Logger, "AddPlot");
  auto* unit =
      new TFormRoutingUnit(plot, *this, source_, [this](TFormRoutingUnit* row) { RoutingUnitSelectedCallback(row); });
  // Added to the list before the layout, because the new size is the layout position. The
  // empty-list label holds position 0, so the third plot goes to 3 and pushes the stretch to 4.
  UnitList.push_back({plot->Plot, unit});
  // The rows stack in the order the plots were made, above the stretch.
  rowsLayout_->insertWidget(static_cast<int>(UnitList.size()), unit);
  unit->SetMultiChannelNoteVisible(source_.AcquiredChannels > 1);
  unit->show();
  HTMLabelEmptlList->hide();
  SetPanelHeight(rowsHeight());
  if (plot->Plot)
    plot->Plot->CheckMultipleChannelMode();
  return unit;
}

void TFormRoutingPanel::RemovePlot(TPlotInfo* plot) {
  const TMethodLog log(Logger, "RemovePlot");
  if (plot == nullptr)
    return;
  // Matched by plot window, not by record, as the list stores just the window pointer.
  const auto found =
      std::find_if(UnitList.begin(), UnitList.end(), [plot](const TUnitInfo& info) { return info.Plot == plot->Plot; });
  if (found != UnitList.end()) {
    // Deleting the widget also takes it out of the layout. The row's destructor clears the plot
    // record's pointer to it.
    delete found->Unit;
    UnitList.erase(found);
  }
  HTMLabelEmptlList->setVisible(UnitList.empty());
  SetPanelHeight(rowsHeight());
}

int TFormRoutingPanel::rowsHeight() const {
  int height = 0;
  for (const TUnitInfo& info : UnitList)
    height += info.Unit->sizeHint().height();
  return height;
}

// The rows take what they need; when they need more than the box shows, the
// box scrolls.
void TFormRoutingPanel::SetPanelHeight(int rowsHeight) { AdvPanelScroll->setMinimumHeight(rowsHeight); }

// Deselected also disconnects the other plots, even those whose rows were not checked.
void TFormRoutingPanel::UnitSelected(TFormRoutingUnit* unit) {
  for (const TUnitInfo& info : UnitList)
    if (info.Unit != unit)
      info.Unit->Deselected();
}

// Unlike UnitSelected this touches checked rows alone and does not disconnect; it asks their plots
// to check their mode again. setChecked does not emit clicked, so no row's click handler runs.
void TFormRoutingPanel::RoutingUnitSelectedCallback(TFormRoutingUnit* unit) {
  for (const TUnitInfo& info : UnitList)
    if (info.Unit != unit && info.Unit->HTMLRadioButtonRouteEnable->isChecked()) {
      info.Unit->HTMLRadioButtonRouteEnable->setChecked(false);
      if (info.Plot)
        info.Plot->CheckMultipleChannelMode();
    }
}

void TFormRoutingPanel::CheckMultipleChannelMode() {
  const TMethodLog log(Logger, "CheckMultipleChannelMode");
  const bool multi = source_.AcquiredChannels > 1;
  bool found = false;
  // With several channels the first checked row in list order wins: if rows 2 and 3 are checked,
  // row 2 stays and its plot is told, and row 3 is unchecked.
  for (const TUnitInfo& info : UnitList) {
    if (multi && info.Unit->HTMLRadioButtonRouteEnable->isChecked()) {
      if (found) {
        info.Unit->HTMLRadioButtonRouteEnable->setChecked(false);
      } else {
        if (info.Plot)
          info.Plot->CheckMultipleChannelMode();
        found = true;
      }
    } else if (!multi && info.Unit->RouteEnabled && info.Plot) {
      // Back to one channel: the destination's splitter must no longer take
      // the blocks, its active channel must.
      info.Plot->CheckMultipleChannelMode();
    }
    info.Unit->SetMultiChannelNoteVisible(multi);
  }
}

void TFormRoutingPanel::SelectPlot(TPlotInfo* plot) {
  const TMethodLog log(Logger, "SelectPlot");
  if (plot == nullptr)
    return;
  // The others stop being the destination first, so that only the chosen
  // plot is linked at the end.
  for (const TUnitInfo& info : UnitList)
    if (info.Plot != plot->Plot)
      info.Unit->Deselected();
  // The null test keeps a record without a window from matching a row without one.
  for (const TUnitInfo& info : UnitList)
    if (info.Plot != nullptr && info.Plot == plot->Plot) {
      // Enabling comes first, since it may connect the channel the row used last; SelectChannel
      // then moves the link to channel 1. With several channels acquired SelectChannel does
      // nothing.
      info.Unit->SetEnabled(true);
      info.Unit->SelectChannel(1);
    }
}
