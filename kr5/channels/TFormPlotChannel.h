#pragma once

#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/analysis/TINLDNLStatistics.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TFFTArea.h"
#include "kr5/channels/TChannelProcessingChain.h"
#include "kr5/channels/TGeneralStats.h"
#include "kr5/channels/THarmonicMarker.h"
#include "kr5/channels/THistogramResults.h"
#include "kr5/channels/TIMDMarker.h"
#include "kr5/channels/TPlotLimitRef.h"
#include "kr5/core/TXYData.h"
#include "platform/plot/PlotTypes.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QAction;
class QComboBox;
class QFont;
class QFrame;
class QLabel;
class QRadioButton;
class QSlider;
class QToolButton;
class TChannelDataLink;
class TFFT;
class TMyCodeSiteObject;
struct TPlotContext;
struct TPlotInfo;
namespace kr {
class PlotAxis;
class PlotSurface;
class PlotTrace;
class RealBuffer;
} // namespace kr

// One channel of a plot window: a row of the plot's channels panel and one
// trace of its plot. It holds the block it received and the data it shows,
// runs the block through its processing chain for the plot type (time
// domain, FFT, histogram, INL, DNL), keeps its FFT engine and results, its
// marks and read-outs on the plot, its name, colour and data-file identity.
//
// Its fields are open to the plot window and the other units of the plot,
// which read and set several of them directly. Everything runs on the
// user-interface thread.
class TFormPlotChannel : public QWidget {
public:
  static constexpr int kHarmonicTables = 4; // peak tone 1, peak tone 2, integrated tone 1, integrated tone 2
  static constexpr int kACPRBands = 5;
  static constexpr int kTopTraceLayer = 104;
  static constexpr int kBottomTraceLayer = 101;

  // Called by the channels panel once per channel number, 1 .. ChannelCount.
  TFormPlotChannel(QWidget* owner, TPlotContext* plotContext, int channelIndex, TPlotInfo* plotInfo);
  ~TFormPlotChannel() override;
  TFormPlotChannel(const TFormPlotChannel&) = delete;
  TFormPlotChannel& operator=(const TFormPlotChannel&) = delete;

  // Selection and activity.
  void Select();
  void Deselect(bool disconnect);
  void ActionSelectedExecute(QObject* sender);
  void CaptionDblClick();
  void SetChannelActive();

  // Plot type and chain.
  void SetPlotType(int plotType);
  void SetDataProcessingFilter();
  void ConfigureFFT();

  // FFT view.
  void ChangeXAxisUnits();
  void SetdBUnits(int units);
  void ReconfigureFFTWindowType();
  void RecalculateFFT();
  void SetFFTAveraging(bool on);
  void CalculateFFT(const double* samples, int count);

  // Data.
  void ProcessAndPlotData();
  void RecalcAndRedisplayPlot();
  void LoadDataIntoPlot(TXYData& data);
  void SetDefaultValues();
  void Clear();
  void SetChannelName(const QString& name);
  void SetInterfaceState(bool hasData);
  int GetSampleWidth() const;
  void SetSampleWidth(int bits);

  // Look.
  void SetChannelColor(TColor color, double brightness);
  void SetAnnotationBackgroundStyle(int style);
  void SetMarkupVisibility(bool visible);
  void ActionResetExecute(QObject* sender);
  void NameChangeNotify();

  // Overlays and readouts drawn for the active channel.
  void UpdateFFTReadouts(bool reload, bool skipReadouts);
  void UpdateHistogramOverlay();
  void UpdateHarmonicMarkers();
  void UpdateIMDMarkers();
  void UpdateACPRBands();
  void UpdateNoiseLines();
  void UpdateExclusionAreas();
  void UpdateInclusionAreas();
  void ShowFFTExclusionAreas();
  void HideFFTExclusionAreas();
  void ShowFFTInclusionAreas();
  void HideFFTInclusionAreas();
  void RemoveFFTExclusionAreas();
  void RemoveFFTInclusionAreas();
  void UpdateExclusionMask(int bins, std::vector<std::uint8_t>& mask);
  void UpdateInclusionMask(int bins, std::vector<std::uint8_t>& mask);
  void SetPlotXAxisExtent();

  // The channel data file.
  // Writes the channel to path (safely: the old file stays whole until the
  // new one is complete, and is kept as path + ".Backup"); clears Modified
  // when written. A failure is shown and Modified stays set.
  bool Save(const QString& path);
  void ActionCustomFileSaveExecute();

  // The stages of the processing chain.
  void SLGenericRealRawProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool& sendOutput);
  void SLGenericRealGeneralStatsProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool& sendOutput);
  void SLGenericRealFFTProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool& sendOutput);
  void SLGenericRealHistogramProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool& sendOutput);
  void SLGenericRealINLProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool& sendOutput);
  void SLGenericRealDNLProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool& sendOutput);
  void SLGenericRealCookedProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool& sendOutput);

  // A colour value (0x00BBGGRR) as Qt takes it.
  static QColor ToQColor(TColor color);

  // Components of the row.
  QFrame* AdvPanel = nullptr;
  QLabel* LabelName = nullptr;
  QRadioButton* HTMLRadioButtonSelected = nullptr;
  QToolButton* AdvGlowButtonHide = nullptr;
  QSlider* VrSliderChannel = nullptr;
  QToolButton* AdvOfficeColorSelectorChannel = nullptr;
  QComboBox* AdvOfficePenStyleSelectorChannel = nullptr;
  QAction* ActionViewHide = nullptr;
  QAction* ActionLoad = nullptr;
  QAction* ActionSave = nullptr;
  QAction* ActionImport = nullptr;
  QAction* ActionExport = nullptr;
  QAction* ActionEdit = nullptr;
  QAction* ActionClear = nullptr;
  QAction* ActionReset = nullptr;
  QAction* ActionGanged = nullptr;
  QAction* ActionSelected = nullptr;
  // The plot window's action that reloads this channel's imported data; set
  // by the window, not owned.
  QAction* ReimportAction = nullptr;

  TChannelProcessingChain Chain;

  bool Active = false;
  bool LoadedFromFile = false;
  bool Initialised = false;
  bool Modified = false;
  bool FFTAveraging = false;
  bool RescaleAxes = false;
  bool InsufficientCodes = false;
  bool Importing = false;
  bool ProcessingRaw = false;
  bool PlotTypeChanged = false;
  // The last FFT stage produced results (the statistics describe the stored
  // samples); RecalculateFFT works only then.
  bool FFTResultsPresent = false;
  double BinWidth = 0.0;
  int ChannelIndex;
  QString FileSuffix;
  QString ExportName;
  QString ChannelName;
  QString ChannelFileName;
  QString ImportFileName;
  QString MultiChannelHint;
  QString SelectHint;
  int AnnotationBackgroundStyle = 1;
  AnnotationInfo* HarmonicHover = nullptr;
  AnnotationInfo* IMDHover = nullptr;
  TXYData PlotData;
  TXYData RawData;
  TPlotContext* PlotContext;
  TColor ResetColor = 0;
  TColor InvertedColor = 0;
  TColor BaseColor = 0;
  int dBUnits = 1;
  std::vector<double> FFTXBins;
  std::vector<double> FFTXFrequency;
  std::unique_ptr<TFFT> FFT;
  TFFTStatistics FFTStatistics;
  std::array<std::array<THarmonicMarker, TFFTStatistics::kHarmonicEntries>, kHarmonicTables> HarmonicMarkers{};
  // Peak set first, then integrated; each a second-order (2) and a
  // third-order (4) table.
  std::array<std::array<TIMDMarker, 2>, 2> IMDMarkers2{};
  std::array<std::array<TIMDMarker, 4>, 2> IMDMarkers3{};
  THistogramResults HistogramResults;
  TINLDNLStatistics INLDNLResults;
  kr::PlotSurface* Plot = nullptr;
  kr::PlotAxis* XAxis = nullptr;
  kr::PlotAxis* YAxis = nullptr;
  kr::PlotTrace* PlotChannel = nullptr;
  kr::PlotLineStyle LineStyle = kr::PlotLineStyle::Solid;
  std::array<TPlotLimitRef, kACPRBands> ACPRBands{};
  TPlotLimitRef AverageNoiseLine;
  TPlotLimitRef NoiseFloorLine;
  std::vector<TFFTArea*> ExclusionAreas;
  std::vector<TFFTArea*> InclusionAreas;
  TPlotInfo* PlotInfo;
  QStringList Comment;
  TGeneralStats GeneralStats;
  TMyCodeSiteObject* Logger = nullptr;

  // The stages that handled the last block, in order, from Raw on: what the
  // chain of the plot type actually ran.
  std::vector<const char*> StagesRun;

private:
  void buildRow();
  void wireStages();
  kr::PlotLimit* addMarkerLine(int& limitIndex, int layer, const QString& name);
  kr::PlotAnnotation* addMarkerLabel(const QFont& labelsFont, const QString& name);
  void addHarmonicMarkers();
  void addIMDMarkers();
  void addOverlayLimits();
  AnnotationInfo* addHoverReadout(int layer, const char* name);
  void deleteHoverReadout(AnnotationInfo*& hover);
  void hideOverlays();
  void removeChannelAnnotations();
  void displayFFT(std::span<const double> spectrum);
  void applyActiveStyle(bool active);
  TChannelDataLink* dataLink() const;
  double samplingRate() const;
  void stopContinuousAcquisition();
  int samplesAnalysed_ = 0;
  // The ACPR record of a plot without readouts.
  TACPRData ownACPR_;
};
