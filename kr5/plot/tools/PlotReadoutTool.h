#pragma once

#include "kr5/plot/tools/PlotTool.h"

#include <QString>

#include <array>

class TFormHistogramReadouts;
class TFormINLDNLReadouts;
class TFormTimeDomainReadouts;
class TPlotReadoutForms;
struct AnnotationInfo;
struct TFFTStatistics;

// The plot readout: the box in the data view that repeats the figures of
// the plot type's readout form, and the readouts' keys (the missing codes
// switch, the FFT statistics dump).
class PlotReadoutTool : public PlotTool {
public:
  using PlotTool::PlotTool;

  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void DataChanged(bool hasPoints) override;

  // Rebuilds the box from the figures shown now.
  void ReadoutChanged();
  // Switches the box on or off.
  void ActionPlotReadoutsExecute();
  void GetBasicFFTReadoutText(QString& text);
  void GetBasic2ToneFFTReadoutText(QString& text);
  void GetTimeDomainReadoutText(TFormTimeDomainReadouts* form, QString& text);
  void GetHistogramReadoutText(TFormHistogramReadouts* form, QString& text);
  void GetINLDNLReadoutText(TFormINLDNLReadouts* form, QString& text);

  // The box (made by the window with its other readout boxes).
  AnnotationInfo* FixedReadoutAnnotation = nullptr;

private:
  TPlotReadoutForms* readoutForms() const;
  std::array<const TFFTStatistics*, 4> fftColumns() const;
  void toggleMissingCodes();
  void dumpFFTStats();
};
