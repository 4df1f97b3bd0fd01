#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class TSampledWaveformGenerator;

// The software converter: adds the buffers of its generators, optionally
// bends the sum through a fifth-order polynomial and maps it onto the codes
// of a converter of the chosen resolution, truncated to whole codes
// (quantization on) or kept real on the same scale. A sum of -1.0 is code 0,
// 0.0 is 2^(bits-1).
class TCompositeWaveformQuantizer {
public:
  TCompositeWaveformQuantizer(int generatorCount, int bufferSize);
  ~TCompositeWaveformQuantizer();
  TCompositeWaveformQuantizer(const TCompositeWaveformQuantizer&) = delete;
  TCompositeWaveformQuantizer& operator=(const TCompositeWaveformQuantizer&) = delete;

  static constexpr int MinBits = 1;
  static constexpr int MaxBits = 30;

  // bits outside MinBits..MaxBits are refused with a SigGenException before
  // anything is stored.
  void setParameters(bool quantize, double samplingRate, int bits, bool recompute);
  void setSamplingRate(double samplingRate, bool recompute);
  void setBufferSize(int n);
  void setDistortion(bool enabled, const double coefficients[6]);
  void setQuantization(bool quantize, bool recompute);
  void updateComposite(bool regenerate);

  int generatorCount() const { return static_cast<int>(generators_.size()); }
  TSampledWaveformGenerator& generator(int index) { return *generators_[static_cast<std::size_t>(index)]; }
  int bufferSize() const { return bufferSize_; }
  int bits() const { return bits_; }
  const double* composite() const { return composite_.data(); }
  double coefficients[6] = {0.0, 1.0, 0.0, 0.0, 0.0, 0.0};

private:
  static constexpr std::size_t kSlice = 2048;

  void updateSlice(std::size_t first, std::size_t n);
  void applyDistortion(double* x, std::size_t n) const;
  void quantizeComposite(double* x, std::size_t n) const;
  void scaleComposite(double* x, std::size_t n) const;

  double samplingRate_ = 100.0;
  bool quantize_ = false;
  bool distortion_ = false;
  int bufferSize_;
  int bits_ = 10;
  std::vector<double> composite_;
  std::vector<std::unique_ptr<TSampledWaveformGenerator>> generators_;
};
