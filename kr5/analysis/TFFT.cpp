/*
 * Turns blocks of samples into a spectrum and a record of tone, harmonic, spur and noise figures,
 * and keeps enough state to repeat the work when a setting changes. Calculate stores the block and
 * its masks, then DoFFTCalcs windows, transforms, checks, optionally averages and analyses it. The
 * magnitudes start in WindowedResults and are moved on to ACPRData, so which of the two holds them
 * depends on the step reached. DisplaySpectrum is a bare pointer into one of three arrays, and
 * code that frees or moves such an array must set it again. Setters go through DoFFTCalcs, which
 * does nothing while an update bracket is open or before the first Calculate.
 */
#include "kr5/analysis/TFFT.h"

#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/OneToneAnalysis.h"
#include "kr5/analysis/StatisticsUnits.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TAveragedDFTResults.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/analysis/TFreqData1tAnalysisResults.h"
#include "kr5/analysis/TFreqData2tAnalysisResults.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/analysis/TwoToneAnalysis.h"
#include "kr5/analysis/WindowedSpectrum.h"
#include "kr5/core/Exception.h"

#include <algorithm>
#include <string>
#include <utility>

// The result objects are made for zero points, so the accessors and DisplayLevels can dereference
// them before the first block. The initialisers read HarmonicCount, AverageType and AverageCount,
// which works because those members are declared, and so given their defaults, ahead of the result
// pointers.
TFFT::TFFT(TFFTStatistics* statistics, TACPRData* acprData, int channel)
    : Statistics(statistics), ACPRData(acprData), Channel(channel),
      WindowedResults(std::make_unique<TWindowedDFTResults>(0)),
      OneToneResults(std::make_unique<TFreqData1tAnalysisResults>(HarmonicCount, 0)),
      TwoToneResults(std::make_unique<TFreqData2tAnalysisResults>(HarmonicCount, kIMDOrderCount, 0)),
      AveragedResults(std::make_unique<TAveragedDFTResults>(AverageType, AverageCount, 0)) {
  Log.Enter("TFFT constructor (Ch. %d)", Channel);
  Log.Exit("TFFT constructor");
}

// Defined here because the header only forward-declares the result types, and unique_ptr needs the
// complete type to delete one.
TFFT::~TFFT() {
  Log.Enter("TFFT destructor");
  WindowedResults.reset();
  AveragedResults.reset();
  OneToneResults.reset();
  TwoToneResults.reset();
  Log.Exit("TFFT destructor");
}

void TFFT::Calculate(const double* data, int n, const std::uint8_t* exclusionMask, const std::uint8_t* inclusionMask) {
  // A negative n becomes an empty block; cast to size_t directly it would turn into a huge length.
  // No codes are passed, so the samples are taken as codes already and windowed by the engine.
  Calculate(kr::RealBuffer(data, static_cast<std::size_t>(std::max(n, 0))), exclusionMask, inclusionMask);
}

kr::RealBuffer TFFT::ReleaseBlock() {
  // The lift describes this block's values only, so it goes with the block. The empty buffer left
  // in TimeData has size 0, which is how DoFFTCalcs notices that it cannot window the block again.
  TimeLift.reset();
  return std::exchange(TimeData, kr::RealBuffer());
}

void TFFT::LendMagnitudes(std::vector<double>& magnitudes) {
  if (WindowedResults && WindowedResults->Magnitude.empty())
    WindowedResults->Magnitude.swap(magnitudes);
}

kr::SharedValues TFFT::TakeDisplaySpectrum(std::vector<double> spare) {
  kr::SharedValues taken;
  // The block's own magnitudes are passed on by giving up the engine's share of them; ACPRData
  // keeps its own.
  if (DisplaySpectrum != nullptr && DisplaySpectrum == Shown.data())
    taken = std::exchange(Shown, kr::SharedValues());
  else if (DisplaySpectrum != nullptr) {
    // These values lie in an array the engine goes on writing to, such as the running average, so
    // the caller gets a copy. Assigning into spare reuses its storage where it is large enough.
    // The copy reads SpectrumBins values, so that count must still be intact here.
    spare.assign(DisplaySpectrum, DisplaySpectrum + SpectrumBins);
    taken = kr::SharedValues(std::move(spare));
  }
  // Count and pointer are cleared together, so that a reader going by either finds nothing.
  // Calculate takes the null pointer as the sign to set up the display again.
  SpectrumBins = 0;
  DisplaySpectrum = nullptr;
  DisplayMagnitudesMeasured = false;
  return taken;
}

kr::LevelScale TFFT::DisplayLevels() const {
  // The null test matters because an average without bins may have a null data pointer, which
  // would compare equal to a DisplaySpectrum that points nowhere and select the average's scale.
  return DisplaySpectrum == AveragedResults->AverageMagnitude.data() && DisplaySpectrum != nullptr
             ? AveragedResults->Levels
             : WindowedResults->Levels;
}

std::optional<kr::NumberRange> TFFT::DisplaySpectrumRange() const {
  // MagnitudeRange belongs to the last transformed block, so it is given only while the display
  // still points at that block's shared magnitudes.
  if (!DisplayMagnitudesMeasured || DisplaySpectrum == nullptr || DisplaySpectrum != Shown.data())
    return std::nullopt;
  return WindowedResults->MagnitudeRange;
}

void TFFT::ReleaseWorkArrays() {
  Log.Enter("ReleaseWorkArrays (Ch. %d)", Channel);
  WindowedResults->ReleaseWork();
  // Nothing windowed is left to transform again.
  WindowedType = -1;
  SpectrumBins = 0;
  DisplaySpectrum = nullptr;
  // Drops only the engine's share; ACPRData keeps the magnitudes it was handed.
  Shown = kr::SharedValues();
  DisplayMagnitudesMeasured = false;
  Log.Exit("ReleaseWorkArrays");
}

std::optional<kr::WindowTarget> TFFT::ArrivalWindow(int n, int windowType, int bits) {
  // TimeWindowType is the type the window array was really built for, which can lag behind
  // WindowType after a setting change. The length test matches the one in Calculate, which accepts
  // an arrival-windowed block only when its length equals DataPoints.
  if (n <= 0 || n != DataPoints || WindowedResults->TimeWindowType != windowType)
    return std::nullopt;
  // ReleaseWorkArrays may have dropped the arrays since the last block, and the target must point
  // at existing ones.
  WindowedResults->MakeWindowArrays();
  return kr_windowTarget(WindowedResults.get(), bits);
}

// Stores everything an analysis needs before DoFFTCalcs runs, so the same work can be repeated
// later from the members alone.
void TFFT::Calculate(const kr::RealBuffer& block, const std::uint8_t* exclusionMask, const std::uint8_t* inclusionMask,
                     const BlockCodes* codes) {
  Log.Enter("Calculate (Ch. %d, UpdateMode = %s)", Channel, LogFlag(UpdateMode));
  const int n = static_cast<int>(block.Size());
  const double* data = block.Data();
  // A block windowed as it arrived was windowed into the arrays of this length.
  const bool arrived = codes && codes->WindowedType >= 0 && n == DataPoints && n > 0;
  // An empty block has no spectrum: n/2 + 1 would send the channel reading one
  // value from an empty array.
  SpectrumBins = n > 0 ? n / 2 + 1 : 0;
  // The results are sized for one block length, so a new length replaces them all and the average
  // starts afresh. DataPoints has to be set first, as MakeAverage and ResetDisplaySpectrum read
  // it, and the display is reset because it may point into an array just freed.
  if (n != DataPoints) {
    DataPoints = n;
    WindowedResults = std::make_unique<TWindowedDFTResults>(n);
    OneToneResults = std::make_unique<TFreqData1tAnalysisResults>(HarmonicCount, n);
    TwoToneResults = std::make_unique<TFreqData2tAnalysisResults>(HarmonicCount, kIMDOrderCount, n);
    AveragedResults = MakeAverage();
    ResetDisplaySpectrum();
  }
  // Arrays let go while no block came are made again.
  WindowedResults->MakeWork();
  // The pointer is null after TakeDisplaySpectrum or ReleaseWorkArrays. It is restored before the
  // analysis because DoFFTCalcs may return early or throw, and SpectrumBins already promises
  // readable values.
  if (DisplaySpectrum == nullptr)
    ResetDisplaySpectrum();
  TimeData = block;
  TimeLift = codes ? codes->Lift : std::nullopt;
  // With the window of this length and type at hand, the block is windowed as
  // it arrives, while its values are at hand, unless it was as it was read.
  WindowedType = -1;
  if (arrived) {
    // The windowed samples are already in WindowedResults, so only their description is taken
    // over: type, width, and the sum and extremes that kr_checkTimeData needs later.
    WindowedType = codes->WindowedType;
    WindowedBits = codes->WindowedBits;
    WindowedResults->Codes = {codes->Codes.sum, codes->Codes.smallest, codes->Codes.largest};
  }
  // A block windowed on arrival for another type or width than the present settings does not
  // count, and is windowed again from its samples.
  const bool windowed = WindowedType == WindowType && WindowedBits == BitsPerSample;
  // Windowing here, even inside an update bracket, lets EndUpdate analyse the block after
  // ReleaseBlock has taken its samples. If the window for this type is not built yet, the step is
  // left to DoFFTCalcs.
  if (!windowed && n > 0 && WindowedResults->TimeWindowType == WindowType) {
    kr_windowBlock(data, WindowedResults.get(), BitsPerSample, WindowType, n, TimeLift ? &*TimeLift : nullptr);
    WindowedType = WindowType;
    WindowedBits = BitsPerSample;
  }
  ExclusionWeights.update(exclusionMask, n);
  InclusionWeights.update(inclusionMask, n);
  // Stays true from the first call on, also for an empty or bracketed block; DoFFTCalcs tests for
  // those separately.
  DataValid = true;
  DoFFTCalcs();
  Log.Exit("Calculate");
}

// Runs one full analysis of the kept block, called for a new block as well as for a changed
// setting. The steps depend on their order: the transform overwrites the windowed block, the check
// comes before averaging, and the statistics are filled only once the magnitudes are with
// ACPRData. With averaging in effect each completed run adds the block to the average, a repeated
// run included.
void TFFT::DoFFTCalcs() {
  Log.Enter("DoFFTCalcs (Ch. %d, DataPoints: %d, UpdateMode: %s)", Channel, DataPoints, LogFlag(UpdateMode));
  // During an update bracket the request is simply dropped; EndUpdate makes up for it with a
  // single run.
  if (DataPoints <= 0 || UpdateMode || !DataValid) {
    Log.Exit("DoFFTCalcs");
    return;
  }
  const int n = DataPoints;
  Log.Enter("kr_windowedDft (Ch. %d)", Channel);
  const bool windowed = WindowedType == WindowType && WindowedBits == BitsPerSample;
  // Samples are needed only if no matching windowed block is at hand. A released block has size 0,
  // which differs from n, so the previous results and statistics stay as they are.
  if (!windowed && static_cast<int>(TimeData.Size()) != n) {
    Log.Info("DoFFTCalcs: the block was let go, nothing to window again");
    Log.Exit("kr_windowedDft");
    Log.Exit("DoFFTCalcs");
    return;
  }
  // The work arrays may have been let go, or handed out, since the last
  // analysis.
  WindowedResults->MakeWork();
  if (!windowed)
    kr_windowBlock(TimeData.Data(), WindowedResults.get(), BitsPerSample, WindowType, n,
                   TimeLift ? &*TimeLift : nullptr);
  // A long block's transform takes the windowed block's place: analysing
  // this block again windows it again (at every length, for one rule).
  WindowedType = -1;
  // Either analysis looks for its first tone above the DC exclusion: the
  // magnitudes' pass finds that bin as it takes them.
  kr_transformWindowed(WindowedResults.get(), BitsPerSample, n, std::clamp(DCExclusionBinCount, 0, n - 1) + 1);
  Log.Exit("kr_windowedDft");
  // The ACPR input is the unaveraged spectrum of whichever channel analysed
  // last. Its magnitudes are handed over, not copied, once the analysis has
  // read them (or failed); with averaging at once, and the average is
  // written into the array ACPR gave back.
  ACPRData->DataPoints = n;
  ACPRData->NoiseBandwidthRoot = WindowedResults->NoiseBandwidthRoot;
  const bool averaging = AveragingInEffect();
  if (averaging)
    HandOverMagnitudes();
  try {
    // A block that fails the check must not enter the average. The block's
    // sum and extremes were taken in the window's pass.
    Log.Enter("kr_analyzeTimeData (Ch. %d)", Channel);
    // Throws for a block that fails the check, and the catch below passes that on.
    kr_checkTimeData(WindowedResults->Codes, BitsPerSample);
    Log.Exit("kr_analyzeTimeData");
    if (averaging) {
      // With averaging, the block's magnitudes have already moved to ACPRData, so they are read
      // from there.
      AveragedResults->addToAverage(ACPRData->Magnitude.data());
      // The analyses read WindowedResults' magnitudes, so the average is copied in to be analysed
      // in place of the single block.
      WindowedResults->Magnitude.assign(AveragedResults->AverageMagnitude.begin(),
                                        AveragedResults->AverageMagnitude.end());
    }
    AnalyseMagnitudes();
  } catch (...) {
    // Even a failed block's magnitudes go to ACPRData, which already has its DataPoints. With
    // averaging they went over before the try, and a second hand-over would replace them with the
    // array meant for the average.
    if (!averaging)
      HandOverMagnitudes();
    // FillStatistics is skipped on this path, so the tone and harmonic figures of the last
    // successful analysis stay in the record. It is for the caller to mark them as not applying.
    throw;
  }
  if (!averaging)
    HandOverMagnitudes();
  // One bin is fs/N wide: bin k of an N-point transform lies at k·fs/N.
  BinWidth = SamplingRate / n;
  // Has to follow the hand-over, since the DC level is read from ACPRData, and the update of
  // BinWidth, which turns bins into frequencies.
  FillStatistics();
  SpectrumBins = n / 2 + 1;
  // While averaging, the display is the average, and holding a share of the block's magnitudes
  // would serve nothing.
  Shown = averaging ? kr::SharedValues() : ACPRData->Magnitude;
  DisplaySpectrum = averaging ? AveragedResults->AverageMagnitude.data() : Shown.data();
  DisplayMagnitudesMeasured = !averaging;
  // The record has just been filled in dBFS. Setting dBUnits to match is what makes SetdBUnits
  // convert it; with dbuDBc still stored, the call would find the units equal and return.
  if (dBUnits == dbuDBc) {
    dBUnits = dbuDBFS;
    SetdBUnits(dbuDBc);
  }
  Log.Exit("DoFFTCalcs");
}

void TFFT::HandOverMagnitudes() {
  // Must be found out before the move, after which WindowedResults no longer owns the array being
  // compared.
  const bool shown = DisplaySpectrum != nullptr && DisplaySpectrum == WindowedResults->Magnitude.data();
  std::vector<double> given = ACPRData->Magnitude.Release();
  ACPRData->Magnitude = kr::SharedValues(std::move(WindowedResults->Magnitude));
  WindowedResults->Magnitude = std::move(given);
  WindowedResults->LargestMagnitude.from = -1; // found in the magnitudes handed over
  // A display of the engine's own array follows the values to ACPR.
  if (shown) {
    // Sharing the values keeps them alive for the display, whatever ACPRData does with its own
    // share.
    Shown = ACPRData->Magnitude;
    DisplaySpectrum = Shown.data();
  }
}

// Reads WindowedResults' magnitudes, which hold either the block's spectrum or the average, and
// fills only the result object of the chosen mode. The other keeps what an earlier run left, so
// FillStatistics must choose by the same TwoTone value.
void TFFT::AnalyseMagnitudes() {
  if (TwoTone == 0) {
    Log.Enter("kr_analyze1tFreqData (Ch. %d)", Channel);
    kr_analyze1tFreqData(WindowedResults.get(), OneToneResults.get(), HarmonicCount, ExclusionWeights.applied(),
                         InclusionWeights.applied(), DCExclusionBinCount, FundamentalExclusionBinCount,
                         HarmonicExclusionBinCount, DataPoints);
    Log.Exit("kr_analyze1tFreqData");
    Log.Info("DoFFTCalcs (1 tone): FundExclBinCount: %d, HarmExclBinCount: %d", FundamentalExclusionBinCount,
             HarmonicExclusionBinCount);
  } else {
    Log.Enter("kr_analyze2tFreqData (Ch. %d)", Channel);
    bool spread = false;
    kr_analyze2tFreqData(WindowedResults.get(), TwoToneResults.get(), HarmonicCount, kIMDOrderCount,
                         ExclusionWeights.applied(), InclusionWeights.applied(), DCExclusionBinCount,
                         FundamentalExclusionBinCount, HarmonicExclusionBinCount, DataPoints, &spread);
    // Written straight to the record, as this flag comes from the analysis as an output argument
    // and not with the results. FillTwoToneStatistics therefore leaves it alone, while
    // FillOneToneStatistics clears it.
    Statistics->FundPowersSpread = spread;
    Log.Exit("kr_analyze2tFreqData");
    Log.Info("DoFFTCalcs (2 tone): FundExclBinCount: %d, HarmExclBinCount: %d", FundamentalExclusionBinCount,
             HarmonicExclusionBinCount);
  }
}

// Copies the chosen analysis into the channel's record, adding frequencies. The mode-specific call
// comes first because the lines after it read the tone and spur figures it stores.
void TFFT::FillStatistics() {
  TFFTStatistics& s = *Statistics;
  if (TwoTone == 0)
    FillOneToneStatistics();
  else
    FillTwoToneStatistics();
  // Bins may be fractional: at 1 MHz per bin, bin 100.5 gives 100.5 MHz.
  s.FundamentalFrequency = s.FundamentalBin * BinWidth;
  s.Tone2Frequency = s.Tone2Bin * BinWidth;
  // Taken from the block's own bin 0, also while averaging, when the other figures describe the
  // average.
  s.DCLevel = kr::spectrumLevel(ACPRData->Magnitude[0], WindowedResults->Levels);
  s.SuggestedDCExclBinCount = s.SuggestedFundExclBinCount = s.SuggestedHarmExclBinCount =
      WindowedResults->WindowBinCount;
  // Sets the fields one by one and leaves MarkerIndex as it is; assigning a fresh TFFTHarmonic
  // would wipe the index the overlay keeps there.
  auto fill = [this](TFFTHarmonic& entry, double level, double bin, int wholeBin, bool measurable = true) {
    entry.Amplitude = level;
    entry.Frequency = bin * BinWidth;
    entry.Bin = wholeBin;
    entry.Measurable = measurable;
  };
  // The frequency keeps the fraction of the bin while the stored index loses it: bin 100.6 is
  // recorded as Bin 100 with a frequency of 100.6 bin widths.
  fill(s.PeakHarmonics[0], s.FundamentalAmplitude, s.FundamentalBin, static_cast<int>(s.FundamentalBin));
  fill(s.IntegratedHarmonics[0], s.FundamentalAmplitude, s.FundamentalBin, static_cast<int>(s.FundamentalBin));
  fill(s.PeakHarmonics[TFFTStatistics::kSpurEntry], s.PeakSFDR, s.PeakSFDRBin, s.PeakSFDRBin);
  fill(s.IntegratedHarmonics[TFFTStatistics::kSpurEntry], s.IntegratedSFDR, s.IntegratedSFDRBin,
       static_cast<int>(s.IntegratedSFDRBin));

  const bool two = TwoTone != 0;
  const TFreqData1tAnalysisResults& r1 = *OneToneResults;
  const TFreqData2tAnalysisResults& r2 = *TwoToneResults;
  // Result k goes to entry k + 1, since entry 0 is the tone: k = 0 is the second harmonic in entry
  // 1. With the greatest count of 15 the last one lands in entry 15, just below the spur in entry
  // 16.
  for (int k = 0; k < HarmonicCount; ++k) {
    const TPeakEntry& p = two ? r2.Tone1PeakHarmonics[k] : r1.PeakHarmonics[k];
    const TIntegratedEntry& i = two ? r2.Tone1IntegratedHarmonics[k] : r1.IntegratedHarmonics[k];
    fill(s.PeakHarmonics[k + 1], p.Level, p.Bin, p.Bin, p.Measurable);
    fill(s.IntegratedHarmonics[k + 1], i.Level, i.Bin, static_cast<int>(i.Bin), i.Measurable);
    if (two) {
      const TPeakEntry& p2 = r2.Tone2PeakHarmonics[k];
      const TIntegratedEntry& i2 = r2.Tone2IntegratedHarmonics[k];
      fill(s.PeakHarmonics2[k + 1], p2.Level, p2.Bin, p2.Bin, p2.Measurable);
      fill(s.IntegratedHarmonics2[k + 1], i2.Level, i2.Bin, static_cast<int>(i2.Bin), i2.Measurable);
    } else {
      // A one-tone analysis has no second tone, so zeros replace whatever a former two-tone run
      // stored.
      fill(s.PeakHarmonics2[k + 1], 0.0, 0.0, 0);
      fill(s.IntegratedHarmonics2[k + 1], 0.0, 0.0, 0);
    }
  }
  // Completes the second tone's tables at both ends: entry 0 takes tone 2, and the spur entry
  // repeats the spur of the first tables, as one spur is found for the whole spectrum.
  for (int entry : {0, TFFTStatistics::kSpurEntry}) {
    if (two) {
      const bool tone = entry == 0;
      fill(s.PeakHarmonics2[entry], tone ? s.Tone2Amplitude : s.PeakSFDR, tone ? s.Tone2Bin : s.PeakSFDRBin,
           tone ? static_cast<int>(s.Tone2Bin) : s.PeakSFDRBin);
      fill(s.IntegratedHarmonics2[entry], tone ? s.Tone2Amplitude : s.IntegratedSFDR,
           tone ? s.Tone2Bin : s.IntegratedSFDRBin,
           tone ? static_cast<int>(s.Tone2Bin) : static_cast<int>(s.IntegratedSFDRBin));
    } else {
      fill(s.PeakHarmonics2[entry], 0.0, 0.0, 0);
      fill(s.IntegratedHarmonics2[entry], 0.0, 0.0, 0);
    }
  }
  if (two) {
    for (int row = 0; row < TFFTIMDTable::kRows; ++row) {
      // Row 0 has 2 products and row 1 has 4. The inner bound must come from rowLength, because
      // the table's operator[] returns a bare pointer without a length.
      for (int e = 0; e < TFFTIMDTable::rowLength(row); ++e) {
        const TPeakEntry& p = r2.PeakIMD[row][e];
        const TIntegratedEntry& i = r2.IntegratedIMD[row][e];
        TFFTIMDProduct& peak = s.PeakIMD[row][e];
        TFFTIMDProduct& integrated = s.IntegratedIMD[row][e];
        peak.Amplitude = p.Level;
        peak.Frequency = p.Bin * BinWidth;
        peak.Bin = p.Bin;
        peak.Measurable = p.Measurable;
        integrated.Amplitude = i.Level;
        integrated.Frequency = i.Bin * BinWidth;
        // Unlike the harmonic entries, a product stores its bin as a double, so the fraction is
        // kept.
        integrated.Bin = i.Bin;
        integrated.Measurable = i.Measurable;
      }
    }
  }
}

namespace {

// The figures both analyses give under the same names.
template <typename Results> void copyCommonFigures(const Results& r, TFFTStatistics& s) {
  // Instantiated for both result types, so a field renamed in only one of them stops the build
  // here.
  s.SNR = r.SNR;
  s.THD = r.THD;
  s.THDMeasurable = r.THDMeasurable;
  s.SINAD = r.SINAD;
  s.ENOB = r.ENOB;
  s.PeakSFDR = r.PeakSpur.Level;
  s.IntegratedSFDR = r.IntegratedSpur.Level;
  s.PeakSFDRBin = r.PeakSpur.Bin;
  s.IntegratedSFDRBin = r.IntegratedSpur.Bin;
  s.NoiseFloor = r.NoiseFloor;
  s.AverageNoise = r.AverageNoise;
}

} // namespace

void TFFT::FillOneToneStatistics() {
  TFFTStatistics& s = *Statistics;
  const TFreqData1tAnalysisResults& r = *OneToneResults;
  s.FundamentalAmplitude = r.Fundamental.Level;
  s.FundamentalBin = r.Fundamental.Bin;
  // The zero bin also makes Tone2Frequency zero when FillStatistics multiplies it by the bin
  // width.
  s.Tone2Amplitude = s.Tone2Bin = 0.0;
  copyCommonFigures(r, s);
  s.FundPowersSpread = false;
}

void TFFT::FillTwoToneStatistics() {
  TFFTStatistics& s = *Statistics;
  const TFreqData2tAnalysisResults& r = *TwoToneResults;
  s.FundamentalAmplitude = r.Tone1.Level;
  s.FundamentalBin = r.Tone1.Bin;
  s.Tone2Amplitude = r.Tone2.Level;
  s.Tone2Bin = r.Tone2.Bin;
  copyCommonFigures(r, s);
}

void TFFT::SetdBUnits(int units) {
  Log.Enter("SetdBUnits (%s)", GetdBUnitsText(units).c_str());
  // Before the first block there are no figures to move, so the unit is only noted and DoFFTCalcs
  // applies it after its first analysis. If the unit is already in force, nothing is touched.
  if (!DataValid || units == dBUnits) {
    if (!DataValid)
      dBUnits = units;
    Log.Exit("SetdBUnits");
    return;
  }
  // Only the record is converted; no new transform is needed.
  MoveStatisticsToUnits(*Statistics, units);
  dBUnits = units;
  Log.Exit("SetdBUnits");
}

void TFFT::SetBitsPerSample(int bits) {
  Log.Enter("SetBitsPerSample (Ch. %d, Bits: %d)", Channel, bits);
  // Unlike the other analysis settings, this does not start an analysis. The new width takes
  // effect at the next one, where it no longer equals WindowedBits and so forces a block windowed
  // at the old width to be windowed again.
  BitsPerSample = bits;
  Log.Exit("SetBitsPerSample");
}

void TFFT::SetWindowType(int type) {
  Log.Enter("SetWindowType (Ch. %d, Type: %s)", Channel, GetWindowTypeText(type).c_str());
  // The type is stored without a range check. A changed type no longer matches WindowedType, so
  // the kept block is windowed anew.
  SetAndRecalculate(WindowType, type);
  Log.Exit("SetWindowType");
}

void TFFT::SetDCExclusionBinCount(int count) {
  Log.Enter("SetDCExclusionBinCount (Ch. %d, Count: %d)", Channel, count);
  SetAndRecalculate(DCExclusionBinCount, count);
  Log.Exit("SetDCExclusionBinCount");
}

void TFFT::SetFundamentalExclusionBinCount(int count) {
  Log.Enter("SetFundamentalExclusionBinCount (Ch. %d, Count: %d)", Channel, count);
  SetAndRecalculate(FundamentalExclusionBinCount, count);
  Log.Exit("SetFundamentalExclusionBinCount");
}

void TFFT::SetHarmonicExclusionBinCount(int count) {
  Log.Enter("SetHarmonicExclusionBinCount (Ch. %d, Count: %d)", Channel, count);
  SetAndRecalculate(HarmonicExclusionBinCount, count);
  Log.Exit("SetHarmonicExclusionBinCount");
}

// Shared by the setters whose change needs no array rebuilt. The early return does more than save
// time: with averaging in effect, a needless run would add the same block to the average once
// more.
void TFFT::SetAndRecalculate(int& field, int value) {
  if (value == field)
    return;
  field = value;
  DoFFTCalcs();
}

void TFFT::SetHarmonicCount(int count) {
  Log.Enter("SetHarmonicCount (Ch. %d, Count: %d)", Channel, count);
  // Checked before anything is changed, so a rejected count leaves the engine as it was. More than
  // 15 harmonics would run into the spur's entry in the statistics tables.
  if (count > kMaxHarmonicCount) {
    throw Exception(("Specified harmonic count (" + std::to_string(count) + ") greater than maximum (" +
                     std::to_string(kMaxHarmonicCount) + ")!")
                        .c_str());
  }
  if (count != HarmonicCount) {
    // The old results are freed first, so that both sets are not held at once.
    OneToneResults.reset();
    TwoToneResults.reset();
    HarmonicCount = count;
    // Both objects are sized by the harmonic count, and both are rebuilt whatever the present
    // mode, because TwoTone can change before the next block.
    OneToneResults = std::make_unique<TFreqData1tAnalysisResults>(HarmonicCount, DataPoints);
    TwoToneResults = std::make_unique<TFreqData2tAnalysisResults>(HarmonicCount, kIMDOrderCount, DataPoints);
    DoFFTCalcs();
  }
  Log.Exit("SetHarmonicCount");
}

// Discards the accumulated blocks and makes an average for the present settings. The callers store
// their new value first, since MakeAverage reads it, and run DoFFTCalcs afterwards, so that a
// block still kept becomes the first of the new average.
void TFFT::RecreateAverage() {
  AveragedResults->clearAverage();
  AveragedResults = MakeAverage();
  // The display must not point at the average freed; one taken or let go
  // stays so until the next analysis.
  if (DisplaySpectrum != nullptr && DisplaySpectrum != Shown.data())
    ResetDisplaySpectrum();
}

std::unique_ptr<TFFT::TAveragedDFTResults> TFFT::MakeAverage() const {
  // With averaging off the average holds no bins: every setting that puts it
  // in effect makes it again.
  return std::make_unique<TAveragedDFTResults>(AverageType, AverageCount, AveragingInEffect() ? DataPoints : 0);
}

void TFFT::ResetDisplaySpectrum() {
  // The engine's own array, which may have been handed out: it points at
  // SpectrumBins values whatever the analysis does next.
  Shown = kr::SharedValues();
  // Gives the pointer real storage of the promised length: 513 values for 1024 points, none for an
  // empty block. The contents mean nothing until an analysis writes them.
  WindowedResults->Magnitude.resize(DataPoints > 0 ? static_cast<std::size_t>(DataPoints / 2 + 1) : 0);
  DisplaySpectrum = WindowedResults->Magnitude.data();
  DisplayMagnitudesMeasured = false;
}

void TFFT::SetAverageCount(int count) {
  Log.Enter("SetAverageCount (Ch. %d, Count: %d)", Channel, count);
  if (count != AverageCount) {
    AverageCount = count;
    RecreateAverage();
    DoFFTCalcs();
  }
  Log.Exit("SetAverageCount");
}

void TFFT::SetAverageType(int type) {
  Log.Enter("SetAverageType (Ch. %d, Type: %s)", Channel, GetAverageTypeText(type).c_str());
  if (type != AverageType) {
    AverageType = type;
    RecreateAverage();
    DoFFTCalcs();
  }
  Log.Exit("SetAverageType");
}

// There is no test for an unchanged state, so switching on an average that is already on starts it
// over.
void TFFT::SetAveraging(bool on) {
  Log.Enter("SetAveraging, State: %s", LogFlag(on));
  // Switching on restarts the average; switching off frees it.
  Averaging = on;
  RecreateAverage();
  DoFFTCalcs();
  Log.Exit("SetAveraging");
}

void TFFT::BeginUpdate() {
  Log.Enter("BeginUpdate (Ch. %d, UpdateMode: %s)", Channel, LogFlag(UpdateMode));
  // A flag, not a counter: brackets do not nest, and the first EndUpdate closes however many
  // BeginUpdate calls came before it.
  UpdateMode = true;
  Log.Exit("BeginUpdate");
}

void TFFT::EndUpdate() {
  Log.Enter("EndUpdate (Ch. %d, UpdateMode: %s)", Channel, LogFlag(UpdateMode));
  // Without an open bracket this does nothing. Otherwise one run covers all the settings changed
  // meanwhile, and of several blocks passed to Calculate only the last is analysed or averaged.
  if (UpdateMode) {
    UpdateMode = false;
    DoFFTCalcs();
  }
  Log.Exit("EndUpdate");
}

// Looks up the bin count for a window type and records it, without changing the exclusion counts
// in use. The next successful analysis overwrites the field with the count of its own window. The
// name is handed to the log as its format string, so it must contain no percent sign.
int TFFT::StoreSuggestion(const char* name, int windowType, int& field) {
  Log.Enter(name);
  field = kr_window_bin_count(windowType);
  Log.Exit(name);
  return field;
}

int TFFT::GetSuggestedDCExclBinCount(int windowType) {
  return StoreSuggestion("GetSuggestedDCExclBinCount", windowType, Statistics->SuggestedDCExclBinCount);
}

int TFFT::GetSuggestedFundExclBinCount(int windowType) {
  return StoreSuggestion("GetSuggestedFundExclBinCount", windowType, Statistics->SuggestedFundExclBinCount);
}

int TFFT::GetSuggestedHarmExclBinCount(int windowType) {
  return StoreSuggestion("GetSuggestedHarmExclBinCount", windowType, Statistics->SuggestedHarmExclBinCount);
}

std::string TFFT::GetdBUnitsText(int units) {
  switch (units) {
  case dbuDBc:
    return "dBc";
  case dbuDBFS:
    return "dBFS";
  default:
    return "Unknown Units";
  }
}

std::string TFFT::GetWindowTypeText(int type) {
  // Indexed by window type, so the order must follow the type numbers: the default type 7 gives
  // fftwtCos4Term. If kWindowTypeCount grows without a name being added, the extra entry is null,
  // and a std::string must not be built from that.
  static const char* const names[kWindowTypeCount] = {
      "fftwtRect",     "fftwtBlackmanHarris", "fftwtHann",     "fftwtHamming",  "fftwtFlattop",  "fftwtCos2Term",
      "fftwtCos3Term", "fftwtCos4Term",       "fftwtCos5Term", "fftwtCos6Term", "fftwtCos8Term", "fftwtCos11Term"};
  return type >= 0 && type < kWindowTypeCount ? names[type] : "Unknown";
}

// Used for the log; a value outside the enum still gets a text, as SetAverageType logs its
// argument before storing it unchecked.
std::string TFFT::GetAverageTypeText(int type) {
  switch (type) {
  case atTrueAverage:
    return "atTrueAverage";
  case atFastAverage:
    return "atFastAverage";
  default:
    return "Unknown Type";
  }
}
