#include "kr5/channels/overlays/THarmonicMarksOverlay.h"

#include "kr5/channels/overlays/MarkObjects.h"
#include "platform/plot/PlotSurface.h"

#include <utility>

namespace {

// Initial label texts of the harmonic marks, tone-1 or tone-2 table.
QString harmonicLabel(bool toneTwo, int entry) {
  if (entry == 0)
    return toneTwo ? QStringLiteral(" F2 ") : QStringLiteral(" F ");
  if (entry == TFFTStatistics::kSpurEntry)
    return toneTwo ? QStringLiteral(" SFDR 2 ") : QStringLiteral(" SFDR ");
  return toneTwo ? QStringLiteral(" H2_%1 ").arg(entry + 1) : QStringLiteral(" H%1 ").arg(entry + 1);
}

int labelLayer(int entry, int layer) {
  if (entry == 0)
    return layer;
  return entry == TFFTStatistics::kSpurEntry ? 112 : kr::PlotDefaultLayer;
}

} // namespace

THarmonicMarksOverlay::THarmonicMarksOverlay(QColor penColor, QString channelName)
    : penColor_(penColor), channelName_(std::move(channelName)) {}

void THarmonicMarksOverlay::Attach(kr::PlotSurface& plot, int layer) {
  // Tables in the order the marks are added: peak tone 1, integrated tone 1,
  // peak tone 2, integrated tone 2.
  const int order[kTables] = {0, 2, 1, 3};
  for (int entry = 0; entry < TFFTStatistics::kHarmonicEntries; ++entry) {
    for (const int table : order) {
      THarmonicMarker& mark = Marks[table][entry];
      mark.Limit = AddMarkLine(plot, mark.LimitIndex, layer, QStringLiteral("HarmonicLimitLine"));
    }
    for (const int table : order) {
      THarmonicMarker& mark = Marks[table][entry];
      mark.Annotation = AddMarkLabel(plot, penColor_, channelName_, QStringLiteral("HarmonicsAnnotation"));
      mark.Annotation->SetText(harmonicLabel(table == 1 || table == 3, entry));
      mark.Annotation->SetLayer(labelLayer(entry, layer));
    }
  }
}

// No analysis places the marks yet; they keep the place they have.
void THarmonicMarksOverlay::Update(const TChannelModel&) {}

void THarmonicMarksOverlay::SetShown(bool shown) {
  if (shown)
    return;
  for (auto& table : Marks)
    for (THarmonicMarker& mark : table) {
      if (mark.Limit)
        mark.Limit->SetVisible(false);
      if (mark.Annotation)
        mark.Annotation->SetVisible(false);
    }
}
