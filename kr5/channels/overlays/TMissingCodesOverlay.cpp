/*
 * Keeps one vertical plot line per missing code of the histogram, in Marks. Rebuild deletes the
 * old lines and makes hidden new ones from the model; Update then decides whether they show, so a
 * Rebuild needs an Update or SetShown(true) after it before anything is seen. The plot has to be
 * given through Attach first; until then no method changes it.
 */
#include "kr5/channels/overlays/TMissingCodesOverlay.h"
#include "kr5/channelmodel/PlotTypeTable.h"

#include "kr5/channelmodel/TChannelModel.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/overlays/ChannelMarkView.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "platform/plot/PlotEventDetach.h"
#include "platform/plot/PlotSurface.h"

TMissingCodesOverlay::TMissingCodesOverlay(const TFormPlotChannel& channel) : channel_(channel) {}

// The channel's logger is gone by now: the marks go without log lines.
TMissingCodesOverlay::~TMissingCodesOverlay() { deleteMarks(); }

void TMissingCodesOverlay::Attach(kr::PlotSurface& plot, int) { plot_ = &plot; }

void TMissingCodesOverlay::Remove() {
  TMyCodeSiteObject* logger = channel_.Logger;
  if (logger)
    logger->Info("Start clear loop");
  deleteMarks(logger);
  if (logger)
    logger->Info("End clear loop");
}

void TMissingCodesOverlay::deleteMarks(TMyCodeSiteObject* logger) {
  if (plot_ == nullptr)
    return;
  plot_->BeginUpdate();
  // From the last to the first: the indexes of those before stay as they are.
  for (auto mark = Marks.rbegin(); mark != Marks.rend(); ++mark) {
    // Looked up by handle at the moment of deletion, since a stored index would go stale when
    // other limits are deleted. With a negative index there is nothing to delete and the mark only
    // leaves the list.
    const int index = plot_->IndexOfLimit((*mark)->Handle());
    if (index < 0)
      continue;
    if (logger)
      logger->InfoFmt("LimitIndex: %d", index);
    plot_->DeleteLimit(index);
  }
  Marks.clear();
  plot_->EndUpdate();
}

void TMissingCodesOverlay::Rebuild(const TChannelModel& model) {
  if (plot_ == nullptr)
    return;
  plot_->BeginUpdate();
  // Done before the count is tested, so a list that is too long leaves no marks instead of
  // outdated ones: 1000 codes still get marks, 1001 get none. The update calls nest here, as
  // deleteMarks opens its own pair.
  Remove();
  const std::vector<int>& codes = model.HistogramResults.MissingCodeList;
  if (static_cast<int>(codes.size()) <= kMostMarks) {
    const QColor background = plot_->BackgroundColor();
    // The inverse of the background, channel by channel: white gives black, and (0, 0, 64) gives
    // (255, 255, 191).
    const QColor color(255 - background.red(), 255 - background.green(), 255 - background.blue());
    // New marks are placed without the window hearing of limit moves.
    const kr::PlotEventDetach hold1(plot_->OnLimitLine1PositionChange);
    const kr::PlotEventDetach hold2(plot_->OnLimitLine2PositionChange);
    for (const int code : codes) {
      kr::PlotLimit* mark = plot_->Limit(plot_->AddLimit());
      mark->SetStyle(kr::PlotLimitStyle::LineX);
      mark->SetUserCanMove(false);
      mark->SetXAxisName(plot_->XAxis().Name());
      mark->SetLayer(kLayer);
      mark->SetColor(color);
      mark->SetVisible(false);
      mark->SetPopupEnabled(false);
      mark->SetEnabled(true);
      mark->SetLineWidth(1);
      mark->SetLineStyle(kr::PlotLineStyle::Solid);
      mark->SetName(QStringLiteral("MissingCodeLimitLine"));
      mark->SetLine1Position(code);
      Marks.push_back(mark);
    }
  }
  plot_->EndUpdate();
}

void TMissingCodesOverlay::Update(const TChannelModel&) {
  const ChannelMarkView view = MarkViewOf(channel_);
  // Readouts may be null; the marks are then hidden.
  const TPlotReadouts* readouts = channel_.PlotContext->Readouts;
  SetShown(PlotTypeOf(view.PlotType).Data == PlotDataKind::CodeCounts && view.Shown && readouts &&
           readouts->DisplayMissingCodes);
}

void TMissingCodesOverlay::SetShown(bool shown) {
  // True shows all the marks without asking for the switch or the plot type; Update makes that
  // test before it calls.
  if (plot_ == nullptr)
    return;
  plot_->BeginUpdate();
  for (kr::PlotLimit* mark : Marks)
    mark->SetVisible(shown);
  plot_->EndUpdate();
}
