#pragma once

#include <cstddef>
#include <cstdint>

// A generator's own stream of normal deviates: xoshiro256++ draws turned
// into deviates by the ziggurat (256 layers). About one 64-bit draw, a table
// look-up and a comparison per deviate; an exponential only in the rare
// wedges and the tail. The draws come from kLanes interleaved xoshiro
// streams, each started by a jump of the one before, so that a batch of
// draws is a few vector operations rather than a chain of dependent steps.
// Two sources with different seeds give independent streams; the same seed
// gives the same stream.
class NormalSource {
public:
  explicit NormalSource(std::uint64_t seed);

  // Adds sigma times a fresh deviate to each of out[0..n).
  void addTo(double* out, std::size_t n, double sigma);

private:
  static constexpr std::size_t kLanes = 8;
  static constexpr std::size_t kBatch = 256;

  void drawBatch();
  void shapeBatch();
  std::uint64_t next();
  double uniform();
  double rejected(std::uint64_t bits);

  // state_[w][l]: word w of lane l, so that one word of every lane is
  // stepped together.
  std::uint64_t state_[4][kLanes];
  std::uint64_t batch_[kBatch];
  double deviates_[kBatch];
  std::int64_t outside_[kBatch];
};
