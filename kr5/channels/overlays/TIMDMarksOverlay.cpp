#include "kr5/channels/overlays/TIMDMarksOverlay.h"

#include "kr5/channels/overlays/MarkObjects.h"
#include "platform/plot/PlotSurface.h"

#include <utility>

TIMDMarksOverlay::TIMDMarksOverlay(QColor penColor, QString channelName)
    : penColor_(penColor), channelName_(std::move(channelName)) {}

void TIMDMarksOverlay::Attach(kr::PlotSurface& plot, int layer) {
  auto addLine = [&plot, layer](TIMDMarker& mark) {
    mark.Limit = AddMarkLine(plot, mark.LimitIndex, layer, QStringLiteral("IMDLimitLine"));
  };
  auto addLabel = [this, &plot](TIMDMarker& mark) {
    mark.Annotation = AddMarkLabel(plot, penColor_, channelName_, QStringLiteral("IMDAnnotation"));
  };
  auto addSet = [&](auto& set) {
    for (std::size_t j = 0; j < set[0].size(); ++j) {
      addLine(set[0][j]);
      addLine(set[1][j]);
      addLabel(set[0][j]);
      addLabel(set[1][j]);
    }
  };
  addSet(Marks2);
  addSet(Marks3);
}

// No analysis places the marks yet; they keep the place they have.
void TIMDMarksOverlay::Update(const TChannelModel&) {}

void TIMDMarksOverlay::SetShown(bool shown) {
  if (shown)
    return;
  auto hide = [](auto& set) {
    for (auto& table : set)
      for (TIMDMarker& mark : table) {
        if (mark.Limit)
          mark.Limit->SetVisible(false);
        if (mark.Annotation)
          mark.Annotation->SetVisible(false);
      }
  };
  hide(Marks2);
  hide(Marks3);
}
