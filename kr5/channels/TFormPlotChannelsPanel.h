#pragma once

#include <QWidget>

#include <vector>

class QCheckBox;
class QFrame;
class QScrollArea;
class Session;
class TFormPlotChannel;
class TMyCodeSiteObject;
struct TPlotContext;
struct TPlotInfo;

// The channels panel of a plot window: creates the plot's channel rows, one
// per channel, stacks them in a scrolling area and carries the plot-wide
// switch "Automatically hide inactive channels". It owns the rows; the list
// that holds them belongs to the plot.
class TFormPlotChannelsPanel : public QWidget {
public:
  // session: the channels' way to the top.
  TFormPlotChannelsPanel(QWidget* owner, Session& session, TPlotContext* plotContext, TPlotInfo* plotInfo);
  ~TFormPlotChannelsPanel() override;
  TFormPlotChannelsPanel(const TFormPlotChannelsPanel&) = delete;
  TFormPlotChannelsPanel& operator=(const TFormPlotChannelsPanel&) = delete;

  void PositionChannels();
  void FormResize();
  void HTMLCheckBoxAutoHideInactiveClick();
  void ToggleAutoHideState();

  QFrame* AdvPanelTop = nullptr;
  QCheckBox* HTMLCheckBoxAutoHideInactive = nullptr;
  QScrollArea* ScrollBox = nullptr;
  QWidget* AdvPanelScroll = nullptr;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // The stacked rows' total height, each row's top set on the way.
  int stackRows();
  // The scroll area's visible height: the form's client height below the
  // top panel.
  int clientHeight() const;

  TPlotContext* PlotContext;
  TPlotInfo* PlotInfo;
  std::vector<TFormPlotChannel*>* Channels;
  int ChannelCount;
  TMyCodeSiteObject* Logger;
};
