#pragma once

#include "kr5/channels/overlays/TChannelOverlay.h"
#include "kr5/core/AnnotationInfo.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

class TFormPlotChannel;
namespace kr {
class PlotAnnotation;
}

// A read-out box a channel shows while the pointer hovers over one of its
// marks (harmonic or IMD). It opens beside the hovered mark's label, lifts
// that label to its own layer, and closes at the first tick of its timer
// (every 500 ms) that finds the pointer moved since it was last shown; the
// label then goes back to the marks' layer. Removed from the surface with
// the overlay, found by its own handle: every channel's read-outs share
// their names.
class THoverReadoutOverlay : public TChannelOverlay {
public:
  static constexpr int kTickMs = 500;
  // Pixels the box keeps from the right end of the X axis.
  static constexpr int kRightGap = 20;

  // The texts of one read-out's log lines: the timer handler's name and
  // what it logs when it hides or keeps the box.
  struct LogTexts {
    const char* Timer;
    const char* Hidden;
    const char* Shown;
  };

  // labelLayer: where a hovered label goes back to.
  THoverReadoutOverlay(TFormPlotChannel* channel, QString name, QColor penColor, QString channelName, int labelLayer,
                       LogTexts logTexts);
  ~THoverReadoutOverlay() override;
  THoverReadoutOverlay(const THoverReadoutOverlay&) = delete;
  THoverReadoutOverlay& operator=(const THoverReadoutOverlay&) = delete;

  void Attach(kr::PlotSurface& plot, int layer) override;
  void Update(const TChannelModel& model) override;
  void SetShown(bool shown) override;

  // The annotation background style (of the plot's annotations menu).
  void SetBackgroundStyle(int style);
  void SetColors(const QColor& font, const QColor& pen);
  kr::PlotAnnotation* Annotation() const;

  // A display call: remembers where the pointer is and puts back the label
  // lifted before.
  void BeginHover(const QPoint& cursor);
  // Opens the box with the lines at the label's place (X in axis units, Y
  // in percent of the data view), moved left to stay inside the X axis, and
  // lifts the label.
  void Open(kr::PlotAnnotation* label, const QStringList& lines);
  // The timer's tick with the pointer where it is now.
  void Tick(const QPoint& cursor);
  bool IsOpen() const;

  kr::PlotAnnotation* HoveredLabel = nullptr;
  QPoint HoverCursor;
  QTimer Timer;

private:
  kr::PlotSurface* plot_ = nullptr;
  AnnotationInfo info_;
  QString name_;
  QColor penColor_;
  QString channelName_;
  int labelLayer_;
  int layer_ = 0;
  LogTexts logTexts_;
};
