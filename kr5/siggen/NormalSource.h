#pragma once

#include <cstddef>
#include <cstdint>

// A generator's own stream of normal deviates: xoshiro256++ draws turned
// into deviates by the ziggurat (256 layers). About one 64-bit draw, a table
// look-up and a comparison per deviate; an exponential only in the rare
// wedges and the tail. Two sources with different seeds give independent
// streams; the same seed gives the same stream.
class NormalSource {
public:
  explicit NormalSource(std::uint64_t seed);

  // Adds sigma times a fresh deviate to each of out[0..n).
  void addTo(double* out, std::size_t n, double sigma);

private:
  std::uint64_t next();
  double uniform();
  double rejected(std::uint64_t bits);

  std::uint64_t state_[4];
};
