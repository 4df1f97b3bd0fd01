#pragma once

#include "kr5/channels/overlays/TChannelOverlay.h"
#include "kr5/core/AnnotationInfo.h"

#include <QColor>
#include <QString>

class TFormPlotChannel;
namespace kr {
class PlotAnnotation;
}

// A read-out box a channel shows while the pointer hovers over one of its
// marks (harmonic or IMD). Removed from the surface with the overlay, found
// by its own handle: every channel's read-outs share their names.
class THoverReadoutOverlay : public TChannelOverlay {
public:
  THoverReadoutOverlay(TFormPlotChannel* channel, QString name, QColor penColor, QString channelName);
  ~THoverReadoutOverlay() override;
  THoverReadoutOverlay(const THoverReadoutOverlay&) = delete;
  THoverReadoutOverlay& operator=(const THoverReadoutOverlay&) = delete;

  void Attach(kr::PlotSurface& plot, int layer) override;
  void Update(const TChannelModel& model) override;
  void SetShown(bool shown) override;

  // The annotation background style (of the plot's annotations menu).
  void SetBackgroundStyle(int style);
  kr::PlotAnnotation* Annotation() const;

private:
  kr::PlotSurface* plot_ = nullptr;
  AnnotationInfo info_;
  QString name_;
  QColor penColor_;
  QString channelName_;
};
