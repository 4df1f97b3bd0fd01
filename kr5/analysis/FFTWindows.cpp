/*
 * Keeps one table row per window type and turns its cosine coefficients into frequency-domain
 * taps, scaled so that tap 0 is 1. The type number indexes the table directly, so the rows must
 * stay in the order of the enum, and a type is tested with known() before its row is read. The
 * kernel's reach follows from the number of coefficients, and the kernel writer uses it both for
 * its length check and for its loop.
 */
#include "kr5/analysis/FFTWindows.h"

#include "kr5/analysis/FFTException.h"

#include <vector>

namespace {

struct WindowDefinition {
  const char* caption;
  int binsPerWindow;
  bool halfForm; // coefficients after c0 already halved
  std::vector<double> coefficients;
};

// Does no range check, so call it with a known type. The table is built on the first call and the
// reference stays valid from then on.
const WindowDefinition& definition(int type) {
  static const WindowDefinition table[kWindowTypeCount] = {
      {"Rectangular", 0, false, {}},
      {"Blackman Harris", 4, true, {0.358748631706238, 0.244144797204338, 0.070640675428054, 0.005840209459129}},
      {"Hann", 2, true, {0.5, 0.25}},
      {"Hamming", 2, true, {0.54, 0.23}},
      {"Flattop",
       5,
       true,
       {0.215578744006347, 0.208315619377566, 0.138631642909317, 0.041789640151465, 0.003473726486265}},
      {"Cosine 2 Term", 2, false, {0.5383553946707251, 0.4616446053292749}},
      {"Cosine 3 Term", 3, false, {0.4243800934609435, 0.4973406350967378, 0.07827927144231873}},
      {"Cosine 4 Term", 4, false, {0.3635819267707608, 0.4891774371450171, 0.1365995139786921, 0.01064112210553003}},
      {"Cosine 5 Term",
       5,
       false,
       {0.3232153788877343, 0.471492143957626, 0.1755341299601972, 0.02849699010614994, 0.001261357088292677}},
      {"Cosine 6 Term",
       6,
       false,
       {0.2935578950102797, 0.4519357723474506, 0.2014164714263962, 0.04792610922105837, 0.005026196426859393,
        0.0001375555679558877}},
      {"Cosine 8 Term",
       8,
       false,
       {0.2533176817029088, 0.4163269305810218, 0.2288396213719708, 0.08157508425925879, 0.01773592450349622,
        0.002096702749032688, 0.0001067741302205525, 1.280702090361482e-06}},
      {"Cosine 11 Term",
       11,
       false,
       {0.2151527506679809, 0.3731348357785249, 0.242424335844666, 0.1166907592689211, 0.04077422105878731,
        0.01000904500852923, 0.001639806917362033, 0.0001651660820997142, 8.88466316854148e-06, 1.938617116029048e-07,
        8.48248559933047e-10}},
  };
  return table[type];
}

bool known(int type) { return type >= 0 && type < kWindowTypeCount; }

} // namespace

const char* kr_window_caption(int windowType) { return known(windowType) ? definition(windowType).caption : ""; }

int kr_window_bin_count(int windowType) { return known(windowType) ? definition(windowType).binsPerWindow : 0; }

int kr_window_kernel_reach(int windowType) {
  if (!known(windowType) || windowType == fftwtRect)
    return 0;
  // The reach is not the bins per window: Blackman Harris has four coefficients, so its reach is
  // 3, while its bins per window is 4.
  return static_cast<int>(definition(windowType).coefficients.size()) - 1;
}

int kr_window_kernel(int windowType, double* threshold, int* binsPerWindow, kr::Complex* kernel, int n) {
  if (!known(windowType))
    return -1;
  const int reach = kr_window_kernel_reach(windowType);
  // Taps 1 to reach and their mirror images must not share elements: with reach 3 and n = 6, k = 3
  // and n - 3 would be the same one. The check comes before the first write, so a throw leaves the
  // outputs untouched.
  if (n < 2 * reach + 1)
    throw FFTException("kr_window_kernel: block too short for the window's kernel");
  const WindowDefinition& w = definition(windowType);
  kernel[0] = kr::Complex(1.0, 0.0);
  // The rectangular row has no coefficients, so c0 must not be read for it; its kernel is the
  // single 1 at element 0.
  if (windowType != fftwtRect) {
    const double c0 = w.coefficients[0];
    // A cosine term of height ck splits into two taps of ck/2, at +k and -k. Half-form rows
    // already hold ck/2: Hann gives 0.25 / 0.5, so its first tap is -0.5.
    const double scale = w.halfForm ? 1.0 : 0.5;
    for (int k = 1; k <= reach; ++k) {
      const double ck = w.coefficients[k] * scale;
      // The signs alternate because the window starts at its low end, as c0 - c1 cos + c2 cos and
      // so on.
      const double tap = (k % 2 == 1 ? -ck : ck) / c0;
      kernel[k] = kr::Complex(tap, 0.0);
      // Frequency -k wraps round to element n - k.
      kernel[n - k] = kr::Complex(tap, 0.0);
    }
    kernel[0] = kr::Complex(c0 / c0, 0.0);
  }
  *threshold = 0.0;
  *binsPerWindow = w.binsPerWindow;
  return 0;
}
