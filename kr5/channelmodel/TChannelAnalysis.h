#pragma once

#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/channelmodel/TChannelJob.h"
#include "kr5/channelmodel/TChannelProcessingChain.h"
#include "kr5/channelmodel/TChannelResults.h"
#include "kr5/channelmodel/TGeneralStats.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/dsp/VectorOps.h"
#include "platform/plot/TraceRange.h"

#include <memory>
#include <optional>

class TMyCodeSiteObject;

// The analysis of one plot channel without any widget or plot object: the
// FFT engine with its statistics record and the processing chain of the
// plot type, run on a job's block and settings into a set of results. Used
// by one thread at a time (the channel's worker, or the user-interface
// thread while the worker is idle).
class TChannelAnalysis {
public:
  TChannelAnalysis(int channelIndex, int dBUnits, TMyCodeSiteObject* logger);
  ~TChannelAnalysis();
  TChannelAnalysis(const TChannelAnalysis&) = delete;
  TChannelAnalysis& operator=(const TChannelAnalysis&) = delete;

  // A block job runs the chain of its plot type from Raw to Cooked; a
  // statistics job only analyses the spectrum of its samples again. The
  // results are made in the arrays of spare (results taken in before), so
  // that a long block's arrays are not made anew for every block.
  TChannelResults Run(const TChannelJob& job, TChannelResults spare = {});

  // Lets go of what is kept only to analyse the next block sooner (the
  // engine's work arrays, the last converted block and X values) once
  // blocks have stopped coming; the figures and the results handed out stay.
  void ReleaseWorkArrays();

  TFFT& Engine() { return *fft_; }
  // The engine's record, with every analysis entry numbered for its mark.
  const TFFTStatistics& Statistics() const { return statistics_; }

private:
  void wireStages();
  void rawStage(const kr::RealBuffer& in, kr::RealBuffer& out);
  void generalStatsStage(const kr::RealBuffer& in);
  void fftStage(const kr::RealBuffer& in, kr::RealBuffer& out);
  // spanned: the bits the codes span, when the pass that converted them
  // measured it; else the codes are measured here.
  void analyseSpectrum(const kr::RealBuffer& codes, std::optional<int> spanned);
  void histogramStage(const kr::RealBuffer& in, kr::RealBuffer& out);
  void inlStage(const kr::RealBuffer& in, kr::RealBuffer& out);
  void dnlStage(const kr::RealBuffer& in, kr::RealBuffer& out);
  void linearityStage(const kr::RealBuffer& in, kr::RealBuffer& out, int plotType);
  void cookedStage(const kr::RealBuffer& in);
  void placeSpectrum(int points);
  void placeX(double first, double step);
  kr::TraceRange plotRange() const;
  void calculateFFT(const kr::RealBuffer& samples, std::optional<int> spanned);
  void setSampleWidth(int bits);
  int expectedWidth() const;
  void notice(const QString& text);

  const int channel_;
  TMyCodeSiteObject* logger_;
  TChannelProcessingChain chain_;
  TFFTStatistics statistics_;
  // The engine's ACPR input; its magnitudes go to the plot's record with
  // the results.
  TACPRData acpr_;
  std::unique_ptr<TFFT> fft_;
  // The settings of the channel's averaging switch the engine has taken.
  unsigned averagingSwitches_ = 0;
  // The last block the raw stage converted, for the next one's values.
  kr::RealBuffer converted_;
  // The codes the raw stage handed on in this run (for the spectrum, maybe
  // the block as it came, whose codes its values moved by codes_.Lift are)
  // and their range, which the general statistics take instead of reading
  // the block again.
  const double* convertedCodes_ = nullptr;
  TGeneralStats convertedStats_;
  // What the engine is told of the codes at convertedCodes_ in this run:
  // the move they still need, and how they were windowed as they were read.
  TFFT::BlockCodes codes_;
  // Whether the last block the raw stage handed on for the spectrum needed
  // the move into codes: the next one most likely does too.
  bool lastMoved_ = false;
  // The range of the spectrum's magnitudes the FFT stage handed on last (at
  // spectrumValues_), taken as they were: the plot's range need not read
  // them again.
  kr::NumberRange spectrumRange_;
  const double* spectrumValues_ = nullptr;
  // How the magnitudes the FFT stage handed on in this job become levels;
  // none when it handed none on.
  std::optional<kr::LevelScale> spectrumLevels_;
  // The job being run, its results, and the sample width as it stands
  // meanwhile.
  const TChannelJob* job_ = nullptr;
  TChannelResults results_;
  int width_ = 14;
  int samplesAnalysed_ = 0;
};
