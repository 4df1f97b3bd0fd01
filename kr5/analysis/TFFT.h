#pragma once

#include "kr5/analysis/AnalysisLogger.h"
#include "kr5/analysis/BinWeights.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/dataflow/SharedValues.h"
#include "platform/dsp/VectorOps.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TFFTStatistics;
struct TACPRData;

enum TAverageType { atTrueAverage = 0, atFastAverage = 1 };

// Units of the dB values in the statistics record.
enum TdBUnits { dbuDBc = 0, dbuDBFS = 1 };

// The FFT analysis engine of one plot channel: windows and transforms each
// block, averages spectra on request, checks the codes, runs the one-tone or
// two-tone analysis and fills the channel's statistics record in dBFS or dBc.
// Used on one thread; not re-entrant.
class TFFT {
public:
  class TWindowedDFTResults;
  class TAveragedDFTResults;
  class TFreqData1tAnalysisResults;
  class TFreqData2tAnalysisResults;

  static constexpr int kMaxHarmonicCount = 15;
  static constexpr int kIMDOrderCount = 3;

  TFFT(TFFTStatistics* statistics, TACPRData* acprData, int channel);
  ~TFFT();
  TFFT(const TFFT&) = delete;
  TFFT& operator=(const TFFT&) = delete;

  // Takes a new block and analyses it unless an update bracket is open. The
  // block is kept, shared rather than copied, to analyse it again when a
  // setting changes. Each mask holds one byte per bin 0 … n/2−1; byte 1
  // marks the bin (excluded, respectively included); a null mask marks
  // nothing excluded and everything included.
  //
  // codes: what the caller knows of the block's codes. Lift moves the
  // values into the codes where they are not the codes themselves
  // (two's-complement samples; its dst unused): the engine moves them as it
  // reads them, whenever it windows the block. WindowedType and WindowedBits
  // (−1: none) say that the codes were windowed into ArrivalWindow's target
  // as the block was read, since the engine last windowed or transformed, at
  // that window type and width, Codes holding their sum and extremes; the
  // engine takes that windowed block rather than read the block again if it
  // analyses at that type and width.
  struct BlockCodes {
    std::optional<kr::CappedOffset> Lift;
    int WindowedType = -1;
    int WindowedBits = -1;
    kr::SumAndExtremes Codes;
  };
  void Calculate(const kr::RealBuffer& block, const std::uint8_t* exclusionMask, const std::uint8_t* inclusionMask,
                 const BlockCodes* codes = nullptr);
  // The same for n samples at data, which are copied.
  void Calculate(const double* data, int n, const std::uint8_t* exclusionMask, const std::uint8_t* inclusionMask);
  // Where a block of n samples is windowed as it arrives for the window type
  // at bits, so that Calculate need not read it again: the engine's window
  // and windowed block, once it has built that window for blocks of n (none
  // before the first such block is analysed, nor after a change of length or
  // type).
  std::optional<kr::WindowTarget> ArrivalWindow(int n, int windowType, int bits);
  // Gives up the kept block when a new one is on its way, so that the two
  // are not held at once (the caller may write the new one into it). Until
  // the next Calculate a changed setting is not analysed (a block is
  // transformed where it was windowed), unless the block was windowed in an
  // update bracket still open.
  kr::RealBuffer ReleaseBlock();
  // Where the engine holds no array for the next block's magnitudes (it
  // handed them out with the last block), it takes the caller's, which is
  // left empty: the array of results no longer shown, so that a long block
  // is not analysed in a third array beside the one shown and the one kept.
  // An array it does not need stays with the caller.
  void LendMagnitudes(std::vector<double>& magnitudes);
  // Hands out the spectrum to show of the last analysis, the SpectrumBins
  // magnitudes DisplaySpectrum points at (none if it points nowhere). The
  // block's own are shared with ACPR, not copied; any others (the average's)
  // are copied into spare. DisplaySpectrum then points nowhere, and
  // SpectrumBins is 0, until the next analysis.
  kr::SharedValues TakeDisplaySpectrum(std::vector<double> spare);
  // How the magnitudes of the spectrum to show become its levels: the
  // block's and the average's differ. Asked before TakeDisplaySpectrum.
  kr::LevelScale DisplayLevels() const;
  // The range of the spectrum's magnitudes to show, when they are the
  // block's own, which were measured as they were taken; else none. Asked
  // before TakeDisplaySpectrum.
  std::optional<kr::NumberRange> DisplaySpectrumRange() const;
  // Lets go of the arrays a block is analysed in (windowed block, its
  // transform and magnitudes) while none comes; the next Calculate
  // makes them again. Until then there is no spectrum to show (SpectrumBins
  // 0) and a changed setting is analysed only if the block is still kept.
  // The statistics record keeps its figures.
  void ReleaseWorkArrays();

  void SetBitsPerSample(int bits);
  void SetWindowType(int type);
  void SetDCExclusionBinCount(int count);
  void SetFundamentalExclusionBinCount(int count);
  void SetHarmonicExclusionBinCount(int count);
  // Raises Exception for counts above 15.
  void SetHarmonicCount(int count);
  void SetAverageCount(int count);
  void SetAverageType(int type);
  void SetAveraging(bool on);
  // Moves the dB values of the statistics record to 0 dBc or 1 dBFS.
  void SetdBUnits(int units);
  void BeginUpdate();
  void EndUpdate();

  // Bins per window of that window type, also stored in the record.
  int GetSuggestedDCExclBinCount(int windowType);
  int GetSuggestedFundExclBinCount(int windowType);
  int GetSuggestedHarmExclBinCount(int windowType);

  static std::string GetdBUnitsText(int units);
  static std::string GetWindowTypeText(int type);
  static std::string GetAverageTypeText(int type);

  // Written by the channel before Calculate.
  double SamplingRate = 1e9;
  int TwoTone = 0;
  // Read by the channel to plot the spectrum: SpectrumBins magnitudes from
  // DC upwards (none for an empty block), whose levels are DisplayLevels()
  // of them. Always refers to at least SpectrumBins valid values.
  int SpectrumBins = 0;
  const double* DisplaySpectrum = nullptr;

  int GetBitsPerSample() const { return BitsPerSample; }
  int GetHarmonicCount() const { return HarmonicCount; }
  int GetWindowType() const { return WindowType; }
  int GetDataPoints() const { return DataPoints; }
  int GetAverageCount() const { return AverageCount; }
  int GetAverageType() const { return AverageType; }
  bool GetAveraging() const { return Averaging; }
  int GetdBUnits() const { return dBUnits; }
  double GetBinWidth() const { return BinWidth; }
  int GetChannel() const { return Channel; }
  const std::vector<double>& GetExclusionWeights() const { return ExclusionWeights.values(); }
  const std::vector<double>& GetInclusionWeights() const { return InclusionWeights.values(); }
  const TWindowedDFTResults& GetWindowedResults() const { return *WindowedResults; }
  const TAveragedDFTResults& GetAveragedResults() const { return *AveragedResults; }
  const TFreqData1tAnalysisResults& GetOneToneResults() const { return *OneToneResults; }
  const TFreqData2tAnalysisResults& GetTwoToneResults() const { return *TwoToneResults; }

private:
  void DoFFTCalcs();
  // Gives ACPR the block's magnitudes and takes its previous array to
  // write the next into.
  void HandOverMagnitudes();
  // The one-tone or two-tone analysis of WindowedResults' magnitudes.
  void AnalyseMagnitudes();
  bool AveragingInEffect() const { return Averaging && AverageCount > 1; }
  void RecreateAverage();
  std::unique_ptr<TAveragedDFTResults> MakeAverage() const;
  void SetAndRecalculate(int& field, int value);
  void ResetDisplaySpectrum();
  void FillStatistics();
  void FillOneToneStatistics();
  void FillTwoToneStatistics();
  int StoreSuggestion(const char* name, int windowType, int& field);

  int BitsPerSample = 12;
  int HarmonicCount = 10;
  int DCExclusionBinCount = 10;
  int FundamentalExclusionBinCount = 10;
  int HarmonicExclusionBinCount = 10;
  int WindowType = 7;
  int DataPoints = 0;
  // The block last analysed, shared with the caller; empty once released.
  // Its values moved by TimeLift, where it has one, are its codes.
  kr::RealBuffer TimeData;
  std::optional<kr::CappedOffset> TimeLift;
  // The window type and sample width that WindowedResults' windowed block was
  // made from the last block with; −1 when it holds none of that block's
  // (once transformed it holds the spectrum).
  int WindowedType = -1;
  int WindowedBits = -1;
  int AverageCount = 0;
  int AverageType = atTrueAverage;
  double BinWidth = 0.0;
  BinWeights ExclusionWeights{0.0, 1.0};
  BinWeights InclusionWeights{1.0, 0.0};
  TFFTStatistics* Statistics;
  TACPRData* ACPRData;
  int Channel;
  bool DataValid = false;
  bool UpdateMode = false;
  bool Averaging = false;
  // The block's own magnitudes, handed to ACPR, while DisplaySpectrum points
  // at them and they are not taken.
  kr::SharedValues Shown;
  // DisplaySpectrum points at magnitudes whose range the pass that took them
  // kept (WindowedResults' MagnitudeRange), unchanged since.
  bool DisplayMagnitudesMeasured = false;
  int dBUnits = dbuDBFS;
  AnalysisLogger Log{"TFFT", "FFT Module", 0xFDBFF8};
  // Made in this order; the destructor ends them in its own.
  std::unique_ptr<TWindowedDFTResults> WindowedResults;
  std::unique_ptr<TFreqData1tAnalysisResults> OneToneResults;
  std::unique_ptr<TFreqData2tAnalysisResults> TwoToneResults;
  std::unique_ptr<TAveragedDFTResults> AveragedResults;
};
