#pragma once

#include <cstdint>
#include <vector>

// The weights of the one-sided bins 0 … n/2 that a channel's byte mask gives
// (byte 1 marks a bin), kept between blocks. The channel sends the same mask
// block after block, so a mask equal to the last one leaves the weights as
// they are; weights that are all one are reported as none, so that the
// analysis need not read them, and are not held: values() makes them on
// request.
class BinWeights {
public:
  BinWeights(double marked, double unmarked) : marked_(marked), unmarked_(unmarked) {}

  // Takes the mask of the bins 0 … n/2−1 of a block of n samples; the last
  // one-sided bin takes the weight of its neighbour (an area reaching the
  // mask's end reaches Nyquist). A null mask weighs every bin 1.
  void update(const std::uint8_t* mask, int n);

  const std::vector<double>& values() const;
  // The weights, or nullptr when every one of them is 1.
  const double* applied() const { return allOnes_ ? nullptr : values_.data(); }

private:
  double weight(std::uint8_t mark) const { return mark == 1 ? marked_ : unmarked_; }
  // Every weight 1: frees the weights a mask had made.
  void setAllOnes();
  static bool oneByte(const std::uint8_t* mask, int count);
  // Whether mask holds the bytes the weights come from.
  bool sameMask(const std::uint8_t* mask, int covered) const;

  double marked_;
  double unmarked_;
  int n_ = -1;
  mutable std::vector<double> values_; // empty while every weight is 1, until values() asks
  std::vector<std::uint8_t> mask_;     // the mask the weights come from, unless uniform_
  int uniform_ = -1;                   // the byte of a mask of one byte throughout, or -1
  bool fromMask_ = false;
  bool allOnes_ = false;
};
