#pragma once

#include "kr5/plot/tools/PlotTool.h"

#include <array>
#include <vector>

class QAction;
class QObject;
class TFormPlotChannel;

// One kind of FFT area of a plot window's channels: exclusion areas, or
// inclusion areas ("channel areas" to the user). The tool fills its submenu
// of the data view's menu (all channels' areas shown, hidden or removed; a
// submenu per channel to add an area, or show, hide or remove its areas) and
// keeps each command enabled while it has something to act on. Its submenu
// works in the spectrum types only.
class PlotAreaTool : public PlotTool {
public:
  enum class Kind { Exclusion, Inclusion };

  PlotAreaTool(TFormPlot& window, kr::PlotSurface& surface, Kind kind);

  void AddMenuRows(QMenu& menu) override;
  void DataChanged(bool hasPoints) override;
  void PlotTypeChanged(const PlotTypeRow& type) override;

  // Each per-channel command takes its channel from the sending action's
  // data.
  void AddExecute(QObject* sender);
  void ChannelRemoveExecute(QObject* sender);
  void ChannelShowExecute(QObject* sender);
  void ChannelHideExecute(QObject* sender);
  void RemoveAllExecute();
  void ShowAllExecute();
  void HideAllExecute();
  // The commands' enabled states follow the channels' areas.
  void SetControlState();

  const Kind AreaKind;
  // The submenu, and its submenu of each of the four channels.
  QMenu* Menu = nullptr;
  std::array<QMenu*, 4> ChannelMenus{};
  // The nineteen commands, named as "ActionFFTExclusionAreaChannel1Add".
  std::vector<QAction*> AreaActions;

private:
  using Operation = void (TFormPlotChannel::*)();
  void channelCommand(QObject* sender, Operation operation);
  void allCommand(Operation operation);
  QAction* areaAction(const QString& name) const;
  bool exclusion() const { return AreaKind == Kind::Exclusion; }
};
