#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class TFormRoutingUnit;
class TMyCodeSiteObject;
class TFormPlot;
struct TPlotInfo;
struct TSignalSourceState;

// "Signal Destinations": one row per open plot window. The user makes a
// plot the destination of the signal by its row and picks the destination
// channel with the row's channel buttons; in single-channel acquisition at
// most one row is the destination, in multi-channel acquisition at most one
// row stays checked.
class TFormRoutingPanel : public QWidget {
public:
  // source outlives the panel.
  explicit TFormRoutingPanel(const TSignalSourceState& source, QWidget* parent = nullptr);
  ~TFormRoutingPanel() override;
  TFormRoutingPanel(const TFormRoutingPanel&) = delete;
  TFormRoutingPanel& operator=(const TFormRoutingPanel&) = delete;

  struct TUnitInfo {
    TFormPlot* Plot = nullptr;
    TFormRoutingUnit* Unit = nullptr;
  };

  // The plot's new row; the caller keeps it in the plot's record.
  TFormRoutingUnit* AddPlot(TPlotInfo* plot);
  void RemovePlot(TPlotInfo* plot);
  // The plot's row becomes the destination with channel 1, the others stop
  // being it.
  void SelectPlot(TPlotInfo* plot);
  void UnitSelected(TFormRoutingUnit* unit);
  void CheckMultipleChannelMode();
  void RoutingUnitSelectedCallback(TFormRoutingUnit* unit);
  void SetPanelHeight(int rowsHeight);

  std::vector<TUnitInfo> UnitList;
  QLabel* LabelTitle;
  QScrollArea* ScrollBox;
  QWidget* AdvPanelScroll;
  QLabel* HTMLabelEmptlList;

private:
  int rowsHeight() const;

  const TSignalSourceState& source_;
  QVBoxLayout* rowsLayout_;
  TMyCodeSiteObject* Logger = nullptr;
};
