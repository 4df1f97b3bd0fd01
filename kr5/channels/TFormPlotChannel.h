#pragma once

#include "kr5/channelmodel/TChannelModel.h"
#include "kr5/channels/TChannelAreaCommands.h"
#include "kr5/channels/TChannelFiles.h"
#include "kr5/channels/TChannelMarkHover.h"
#include "kr5/channels/overlays/TACPRBandsOverlay.h"
#include "kr5/channels/overlays/TFFTAreasOverlay.h"
#include "kr5/channels/overlays/THarmonicMarksOverlay.h"
#include "kr5/channels/overlays/THoverReadoutOverlay.h"
#include "kr5/channels/overlays/TIMDMarksOverlay.h"
#include "kr5/channels/overlays/TMissingCodesOverlay.h"
#include "kr5/channels/overlays/TNoiseLinesOverlay.h"
#include "kr5/core/CommonUtility.h"
#include "platform/plot/PlotTypes.h"
#include "platform/plot/TraceRange.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

struct FFTStatsSnapshot;
class Session;
class TChannelOverlay;
class TFormImportASCIIData;
class TChannelRow;
class TMyCodeSiteObject;
struct TPlotContext;
struct TPlotInfo;
namespace kr {
class PlotAxis;
class PlotSurface;
class PlotTrace;
} // namespace kr

// What Export writes: the received block or the points the trace shows.
enum TExportDataType { edtRawData = 0, edtPlotData = 1 };

// One channel of a plot window, assembled: its model (data, processing
// chain, FFT engine, results, data file), its row in the plot's channels
// panel, its trace on the plot and the overlays it draws there. It shows the
// model's results when the model reports them, carries the user's requests
// from the row to the model, and keeps which channel is active with the
// other channels of the plot.
//
// Its fields are open to the plot window and the other units of the plot,
// which read and set several of them directly. Everything runs on the
// user-interface thread.
class TFormPlotChannel : public QWidget {
public:
  static constexpr int kTopTraceLayer = 104;
  static constexpr int kBottomTraceLayer = 101;
  // Where the lines and fundamental labels of the harmonic marks, and the
  // IMD marks, lie; a hovered label goes back there.
  static constexpr int kHarmonicLabelLayer = 96;
  static constexpr int kIMDLabelLayer = 97;

  // Called by the channels panel once per channel number, 1 .. ChannelCount.
  // session: where the channel tells the top what it did and asks for the
  // settings it reads.
  TFormPlotChannel(QWidget* owner, Session& session, TPlotContext* plotContext, int channelIndex, TPlotInfo* plotInfo);
  ~TFormPlotChannel() override;
  TFormPlotChannel(const TFormPlotChannel&) = delete;
  TFormPlotChannel& operator=(const TFormPlotChannel&) = delete;

  // Selection and activity.
  void Select();
  void Deselect(bool disconnect);
  void ActionSelectedExecute(QObject* sender);
  void CaptionDblClick();
  void SetChannelActive();
  // A channel becoming active brings the X axis to its data: the axis ends
  // no further right than its last point and, in a spectrum in frequency,
  // shows as many whole bins as it did of the channel active before.
  void SetPlotXAxisExtent();

  // Plot type and the FFT view.
  void SetPlotType(int plotType);
  void ChangeXAxisUnits();
  void SetdBUnits(int units);
  void ReconfigureFFTWindowType();
  void RecalculateFFT();
  void SetFFTAveraging(bool on);

  // Data.
  void ProcessAndPlotData();
  void RecalcAndRedisplayPlot();
  // The trace shares data's arrays. range: where they lie, found with the
  // results; without it, it is found here.
  void LoadDataIntoPlot(const TXYData& data, std::optional<kr::TraceRange> range = std::nullopt);
  void SetDefaultValues();
  void Clear();
  void SetChannelName(const QString& name);
  void SetInterfaceState(bool hasData);

  // Look.
  void SetChannelColor(TColor color, double brightness);
  void SetAnnotationBackgroundStyle(int style);
  void SetMarkupVisibility(bool visible);
  void ActionResetExecute(QObject* sender);
  void NameChangeNotify();
  // The row's brightness, colour and line-style controls.
  void VrSliderChannelChange(QObject* sender);
  void AdvOfficeColorSelectorChannelSelectColor(TColor color);
  void AdvOfficePenStyleSelectorChannelSelect(int item);
  // Selects the line-style item of a trace line style.
  void SetStyleButtonStyle(kr::PlotLineStyle style);
  void ActionDisplayChannelExecute(bool visible);
  // The X step of the shown data; 1.0 with fewer than two points.
  double GetXIncrement() const;
  void SendToDAC();

  // The FFT exclusion and inclusion areas (see TChannelAreaCommands).
  void AddFFTExclusionArea() { AreaCommands.AddFFTExclusionArea(); }
  void AddFFTInclusionArea() { AreaCommands.AddFFTInclusionArea(); }
  void RemoveFFTExclusionAreas() { AreaCommands.RemoveFFTExclusionAreas(); }
  void RemoveFFTInclusionAreas() { AreaCommands.RemoveFFTInclusionAreas(); }
  void ShowFFTExclusionAreas() { AreaCommands.ShowFFTExclusionAreas(); }
  void HideFFTExclusionAreas() { AreaCommands.HideFFTExclusionAreas(); }
  void ShowFFTInclusionAreas() { AreaCommands.ShowFFTInclusionAreas(); }
  void HideFFTInclusionAreas() { AreaCommands.HideFFTInclusionAreas(); }
  int GetExclusionMaskCount() const { return AreaCommands.GetExclusionMaskCount(); }
  int GetInclusionMaskCount() const { return AreaCommands.GetInclusionMaskCount(); }
  bool GetExclusionMasksVisible() const { return AreaCommands.GetExclusionMasksVisible(); }
  bool GetInclusionMasksVisible() const { return AreaCommands.GetInclusionMasksVisible(); }
  void LimitLineMoved(int limitIndex) { AreaCommands.LimitLineMoved(limitIndex); }
  void UpdateExclusionAreas() { AreaCommands.UpdateExclusionAreas(); }
  void UpdateInclusionAreas() { AreaCommands.UpdateInclusionAreas(); }

  // The FFT readouts of the active channel, then every overlay.
  void UpdateFFTReadouts(bool reload, bool skipReadouts);
  // The overlays placed, shown or hidden for the current results, plot
  // type, switches and whether the channel is active and visible.
  void UpdateHarmonicMarkers();
  void UpdateIMDMarkers();
  void UpdateACPRBands();
  void UpdateNoiseLines();
  void UpdateHistogramOverlay();

  // The mark read-outs (see TChannelMarkHover).
  void DisplayHarmonicAnnotation(kr::PlotHandle mark) { MarkHover.DisplayHarmonicAnnotation(mark); }
  void DisplayIMDAnnotation(kr::PlotHandle mark) { MarkHover.DisplayIMDAnnotation(mark); }

  // The channel's files (see TChannelFiles), as the plot and the row call
  // them.
  bool Save(const QString& path, const QString& backupPath = QString()) { return Files.Save(path, backupPath); }
  bool Load(const QString& path) { return Files.Load(path); }
  void Export(const QString& path, int type) { Files.Export(path, type); }
  void ActionCustomFileOpenExecute() { Files.ActionCustomFileOpenExecute(); }
  void ActionCustomFileSaveExecute() { Files.ActionCustomFileSaveExecute(); }
  void ActionEditExecute() { Files.ActionEditExecute(); }
  void ActionImportDataExecute() { Files.ActionImportDataExecute(); }
  void Import(const QString& fileName) { Files.Import(fileName); }
  void ActionExportDataExecute() { Files.ActionExportDataExecute(); }
  QString ExportExtension() const { return Files.ExportExtension(); }
  // The plot's background colour (0x00BBGGRR), which the areas blend with.
  TColor backgroundColor() const;
  // Where the channel tells the top what it did.
  Session& AppSession() const { return session_; }

  // A colour value (0x00BBGGRR) as Qt takes it.
  static QColor ToQColor(TColor color);

  const int ChannelIndex;
  TPlotContext* PlotContext;
  TPlotInfo* PlotInfo;
  TMyCodeSiteObject* Logger;
  TChannelModel Model;
  // The model's block and FFT results, as the main window and its tests
  // read them.
  TXYData& RawData;
  TFFTStatistics& FFTStatistics;

  TChannelRow* Row;
  kr::PlotSurface* Plot;
  kr::PlotAxis* XAxis;
  kr::PlotAxis* YAxis;
  kr::PlotTrace* PlotChannel = nullptr;

  THarmonicMarksOverlay HarmonicMarks;
  THoverReadoutOverlay HarmonicHover;
  TIMDMarksOverlay IMDMarks;
  THoverReadoutOverlay IMDHover;
  TACPRBandsOverlay ACPRBands;
  TNoiseLinesOverlay NoiseLines;
  TMissingCodesOverlay MissingCodes;
  TFFTAreasOverlay Areas;
  TChannelFiles Files;
  TChannelAreaCommands AreaCommands;
  TChannelMarkHover MarkHover;

  bool Active = false;
  bool Initialised = false;
  bool RescaleAxes = false;
  bool PlotTypeChanged = false;
  QString MultiChannelHint;
  QString SelectHint;
  int AnnotationBackgroundStyle = 1;
  TColor ResetColor = 0;
  TColor InvertedColor = 0;
  TColor BaseColor = 0;
  kr::PlotLineStyle LineStyle = kr::PlotLineStyle::Solid;

private:
  Session& session_;

  void attachOverlays();
  void wireRow();
  void showResults();
  void displayFFT();
  void sampleWidthChanged();
  void hideMarks();
  void removeChannelAnnotations();
  void pickColor();
  // The marks, bands and lines: hidden together with the markup.
  std::vector<TChannelOverlay*> marks();
  void updateMarks();
  FFTStatsSnapshot fftSnapshot() const;
};
