// The two passes of the tone analyses over every one-sided bin: where the
// next tone lies, and the sums of the figures. Nearly every bin of a block is
// noise, outside every band, so eight unmarked bins at a time take a short
// path: their squares go to running sums and their largest value is looked at
// only when it beats the largest so far; without weights, those runs are
// summed in one vector pass of their own. Both passes give the first largest
// bin in bin order, whichever path a bin takes.
#include "kr5/analysis/ToneAnalysisSteps.h"

#include "platform/dsp/BlockParts.h"
#include "platform/dsp/UnmarkedRuns.h"

#include <algorithm>

#include <limits>
#include <optional>
#include <vector>

namespace tone_analysis {
namespace {

// The run paths below are written out for eight.
constexpr int kRun = kr::kUnmarkedRun;
static_assert(kRun == 8);

// The first largest value offered, bins offered in increasing order.
struct Leader {
  int bin = 0;
  double value = -std::numeric_limits<double>::infinity();
  static double larger(double a, double b) { return b > a ? b : a; }
  void offer(int k, double v) {
    if (v > value) {
      bin = k;
      value = v;
    }
  }
  // Offers the run of values v[0 … kRun−1] at bins k …: the first of the
  // run's largest, when it beats the leader.
  void offerRun(int k, const double* v) {
    const double top =
        larger(larger(larger(v[0], v[1]), larger(v[2], v[3])), larger(larger(v[4], v[5]), larger(v[6], v[7])));
    if (!(top > value))
      return;
    int i = 0;
    while (v[i] != top)
      ++i;
    bin = k + i;
    value = top;
  }
};

template <bool Weighted>
TExtremum largestUnmarkedOf(const double* magnitude, const double* inclusion, const std::uint8_t* marks, int bins) {
  const auto level = [&](int k) { return Weighted ? magnitude[k] * inclusion[k] : magnitude[k]; };
  Leader lead;
  int k = 0;
  for (; k + kRun <= bins; k += kRun) {
    if (kr::isUnmarkedRun(marks, k)) {
      double v[kRun];
      for (int i = 0; i < kRun; ++i)
        v[i] = level(k + i);
      lead.offerRun(k, v);
    } else {
      for (int i = 0; i < kRun; ++i)
        lead.offer(k + i, marks[k + i] ? 0.0 : level(k + i));
    }
  }
  for (; k < bins; ++k)
    lead.offer(k, marks[k] ? 0.0 : level(k));
  return {lead.bin, lead.value};
}

struct Terms {
  double harmonic, intermod, distortion, noise, noiseBin, nd, ndBin, included;
  void add(const Terms& t) {
    harmonic += t.harmonic;
    intermod += t.intermod;
    distortion += t.distortion;
    noise += t.noise;
    noiseBin += t.noiseBin;
    nd += t.nd;
    ndBin += t.ndBin;
    included += t.included;
  }
};

// Excluding, Including: whether that array is given; a missing one weighs 1.
// runs: the unmarked runs of the bins 1 … summed already (unweighted only),
// or null to sum them here.
template <bool Excluding, bool Including>
BinSums sumBinsOf(const double* magnitude, const std::uint8_t* marks, const double* exclusion, const double* inclusion,
                  int bins, int n, const kr::UnmarkedRunSquares* runs = nullptr) {
  constexpr bool Weighted = Excluding || Including;
  const auto ex = [&](int k) { return Excluding ? exclusion[k] : 1.0; };
  const auto in = [&](int k) { return Including ? inclusion[k] : 1.0; };
  BinSums s;
  Leader spur;
  // A bin's terms, whatever its marks.
  const auto visit = [&](int k) {
    const std::uint8_t mark = marks[k];
    const double a = magnitude[k];
    const double included = in(k);
    const double signalFree = (mark & kSignal) ? 0.0 : 1.0;
    // A bin of a signal is never distortion, whatever band also reaches it.
    const double distortion = signalFree * included;
    const double hm = (mark & kHarmonic) ? distortion : 0.0;
    const double im = (mark & kIntermod) ? distortion : 0.0;
    const double dm = (mark & (kHarmonic | kIntermod)) ? distortion : 0.0;
    const double nd = signalFree * ex(k) * included;
    const double noise = dm == 0.0 ? nd : 0.0;
    const double q = a * nd;
    spur.offer(k, q);
    return Terms{(a * hm) * (a * hm),
                 (a * im) * (a * im),
                 (a * dm) * (a * dm),
                 (a * noise) * (a * noise),
                 noise,
                 (a * nd) * (a * nd),
                 nd,
                 included};
  };
  // Each bin but DC and an even block's Nyquist bin stands for itself and its
  // mirror (weight 2). The sums run at half weight, starting from half the DC
  // bin's terms, and are doubled at the end: scaling by two is exact, so the
  // figures are those of the bin-by-bin weighted sums, without a weight to
  // look up or multiply in the loop.
  const Terms dc = visit(0);
  Terms sum{0.5 * dc.harmonic, 0.5 * dc.intermod, 0.5 * dc.distortion, 0.5 * dc.noise,
            0.5 * dc.noiseBin, 0.5 * dc.nd,       0.5 * dc.ndBin,      0.5 * dc.included};
  const bool lastIsNyquist = bins > 1 && 2 * (bins - 1) == n;
  const int doubled = lastIsNyquist ? bins - 1 : bins;
  // An unmarked bin is noise, and noise and distortion alike: one square for
  // both sums, in four running sums that keep the adds from waiting on each
  // other.
  double squares0 = 0.0, squares1 = 0.0, squares2 = 0.0, squares3 = 0.0;
  double noiseBins = 0.0;
  double included = 0.0;
  int k = 1;
  for (; k + kRun <= doubled; k += kRun) {
    if (!kr::isUnmarkedRun(marks, k)) {
      for (int i = 0; i < kRun; ++i)
        sum.add(visit(k + i));
      continue;
    }
    if (runs)
      continue;
    double q[kRun];
    for (int i = 0; i < kRun; ++i) {
      const double w = ex(k + i) * in(k + i);
      q[i] = magnitude[k + i] * w;
      if constexpr (Weighted) {
        noiseBins += w;
        included += in(k + i);
      }
    }
    squares0 += q[0] * q[0] + q[4] * q[4];
    squares1 += q[1] * q[1] + q[5] * q[5];
    squares2 += q[2] * q[2] + q[6] * q[6];
    squares3 += q[3] * q[3] + q[7] * q[7];
    if constexpr (!Weighted) {
      noiseBins += kRun;
      included += kRun;
    }
    spur.offerRun(k, q);
  }
  if (runs) {
    squares0 = runs->sums[0];
    squares1 = runs->sums[1];
    squares2 = runs->sums[2];
    squares3 = runs->sums[3];
    noiseBins = included = static_cast<double>(kRun) * runs->runs;
    // The runs' largest and the other bins' first largest, both before the
    // bins that follow: the larger, or the earlier of two equal ones.
    const kr::Extremum& top = runs->largest;
    if (top.index >= 0 && (top.value > spur.value || (top.value == spur.value && top.index < spur.bin))) {
      spur.bin = top.index;
      spur.value = top.value;
    }
  }
  for (; k < doubled; ++k)
    sum.add(visit(k));
  const double runSquares = (squares0 + squares1) + (squares2 + squares3);
  sum.add(Terms{0.0, 0.0, 0.0, runSquares, noiseBins, runSquares, noiseBins, included});
  // An even block's Nyquist bin has no mirror: it joins after the doubling.
  // Adding zero to the non-negative sums leaves them exact.
  const Terms nyquist = lastIsNyquist ? visit(bins - 1) : Terms{};
  s.spurBin = spur.bin;
  s.spur = spur.value;
  s.harmonicSquares = 2.0 * sum.harmonic + nyquist.harmonic;
  s.intermodSquares = 2.0 * sum.intermod + nyquist.intermod;
  s.distortionSquares = 2.0 * sum.distortion + nyquist.distortion;
  s.noiseSquares = 2.0 * sum.noise + nyquist.noise;
  s.noiseBins = 2.0 * sum.noiseBin + nyquist.noiseBin;
  s.ndSquares = 2.0 * sum.nd + nyquist.nd;
  s.ndBins = 2.0 * sum.ndBin + nyquist.ndBin;
  s.included = 2.0 * sum.included + nyquist.included;
  return s;
}

} // namespace

TExtremum largestUnmarked(const std::vector<double>& magnitude, const double* inclusion,
                          const std::vector<std::uint8_t>& marks, int parts) {
  const int bins = static_cast<int>(marks.size());
  if (bins == 0)
    return {};
  parts = std::max(parts, 1);
  std::vector<std::optional<TExtremum>> leaders(static_cast<std::size_t>(parts));
  kr::runInParts(parts, [&](int p) {
    const int first = kr::partBegin(bins, parts, p);
    const int count = kr::partBegin(bins, parts, p + 1) - first;
    if (count == 0)
      return;
    TExtremum leader =
        inclusion ? largestUnmarkedOf<true>(magnitude.data() + first, inclusion + first, marks.data() + first, count)
                  : largestUnmarkedOf<false>(magnitude.data() + first, nullptr, marks.data() + first, count);
    leader.Index += first;
    leaders[static_cast<std::size_t>(p)] = leader;
  });
  // Part after part, a part's leader takes over only when larger: the first
  // largest bin of the whole spectrum, as one pass finds it.
  std::optional<TExtremum> lead;
  for (const std::optional<TExtremum>& leader : leaders)
    if (leader && (!lead || leader->Value > lead->Value))
      lead = leader;
  return *lead;
}

BinSums sumBins(const std::vector<double>& magnitude, int n, const std::vector<std::uint8_t>& marks,
                const double* exclusion, const double* inclusion) {
  const int bins = static_cast<int>(marks.size());
  if (bins == 0)
    return {};
  const double* m = magnitude.data();
  if (exclusion && inclusion)
    return sumBinsOf<true, true>(m, marks.data(), exclusion, inclusion, bins, n);
  if (exclusion)
    return sumBinsOf<true, false>(m, marks.data(), exclusion, nullptr, bins, n);
  if (inclusion)
    return sumBinsOf<false, true>(m, marks.data(), nullptr, inclusion, bins, n);
  // A NaN among the runs leaves them to the bin-order scan, whose first
  // largest bin a NaN can move.
  const bool lastIsNyquist = bins > 1 && 2 * (bins - 1) == n;
  const kr::UnmarkedRunSquares runs = kr::vecUnmarkedRunSquares(m, marks.data(), 1, lastIsNyquist ? bins - 1 : bins);
  return sumBinsOf<false, false>(m, marks.data(), nullptr, nullptr, bins, n, runs.anyNaN ? nullptr : &runs);
}

} // namespace tone_analysis
