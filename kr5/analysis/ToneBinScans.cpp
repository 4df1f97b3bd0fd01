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
#include <iterator>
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

// The bins 1 … (all but DC and an even block's Nyquist bin) are summed in
// stretches of this many, each from zero, and the stretches' sums are added
// in bin order: a long block's stretches are summed side by side, with the
// same figures however many threads take them. A block of up to 65,536
// points is one stretch.
constexpr int kStretch = 1 << 15;
static_assert(kStretch % kRun == 0);

// The sums of one stretch: its bins' terms, its unmarked runs' squares in
// four running sums that keep the adds from waiting on each other, and its
// first largest spur.
struct Stretch {
  Terms sum{};
  double squares[4] = {0.0, 0.0, 0.0, 0.0};
  double noiseBins = 0.0;
  double included = 0.0;
  Leader spur;
};

// Excluding, Including: whether that array is given; a missing one weighs 1.
template <bool Excluding, bool Including> struct BinTerms {
  static constexpr bool Weighted = Excluding || Including;
  const double* magnitude;
  const std::uint8_t* marks;
  const double* exclusion;
  const double* inclusion;

  double ex(int k) const { return Excluding ? exclusion[k] : 1.0; }
  double in(int k) const { return Including ? inclusion[k] : 1.0; }

  // A bin's terms, whatever its marks.
  Terms visit(int k, Leader& spur) const {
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
  }

  // The bins begin … end−1, runs of eight from begin on, into s. runs: the
  // stretch's unmarked runs summed already (unweighted only), or null to sum
  // them here.
  void sumStretch(int begin, int end, const kr::UnmarkedRunSquares* runs, Stretch& s) const {
    int k = begin;
    for (; k + kRun <= end; k += kRun) {
      if (!kr::isUnmarkedRun(marks, k)) {
        for (int i = 0; i < kRun; ++i)
          s.sum.add(visit(k + i, s.spur));
        continue;
      }
      if (runs)
        continue;
      // An unmarked bin is noise, and noise and distortion alike: one square
      // for both sums.
      double q[kRun];
      for (int i = 0; i < kRun; ++i) {
        const double w = ex(k + i) * in(k + i);
        q[i] = magnitude[k + i] * w;
        if constexpr (Weighted) {
          s.noiseBins += w;
          s.included += in(k + i);
        }
      }
      for (int j = 0; j < 4; ++j)
        s.squares[j] += q[j] * q[j] + q[j + 4] * q[j + 4];
      if constexpr (!Weighted) {
        s.noiseBins += kRun;
        s.included += kRun;
      }
      s.spur.offerRun(k, q);
    }
    if (runs) {
      std::copy(std::begin(runs->sums), std::end(runs->sums), std::begin(s.squares));
      s.noiseBins = s.included = static_cast<double>(kRun) * runs->runs;
      // The runs' largest and the other bins' first largest, both before the
      // bins that follow: the larger, or the earlier of two equal ones.
      const kr::Extremum& top = runs->largest;
      if (top.index >= 0 && (top.value > s.spur.value || (top.value == s.spur.value && top.index < s.spur.bin))) {
        s.spur.bin = top.index;
        s.spur.value = top.value;
      }
    }
    for (; k < end; ++k)
      s.sum.add(visit(k, s.spur));
    const double runSquares = (s.squares[0] + s.squares[1]) + (s.squares[2] + s.squares[3]);
    s.sum.add(Terms{0.0, 0.0, 0.0, runSquares, s.noiseBins, runSquares, s.noiseBins, s.included});
  }
};

template <bool Excluding, bool Including>
BinSums sumBinsOf(const double* magnitude, const std::uint8_t* marks, const double* exclusion, const double* inclusion,
                  int bins, int n) {
  const BinTerms<Excluding, Including> terms{magnitude, marks, exclusion, inclusion};
  const bool lastIsNyquist = bins > 1 && 2 * (bins - 1) == n;
  const int doubled = lastIsNyquist ? bins - 1 : bins;
  std::vector<Stretch> stretches(static_cast<std::size_t>(std::max((doubled - 1 + kStretch - 1) / kStretch, 1)));
  // Each bin but DC and an even block's Nyquist bin stands for itself and its
  // mirror (weight 2). The sums run at half weight, starting from half the DC
  // bin's terms, and are doubled at the end: scaling by two is exact, so the
  // figures are those of the bin-by-bin weighted sums, without a weight to
  // look up or multiply in the loop.
  Stretch& first = stretches.front();
  const Terms dc = terms.visit(0, first.spur);
  first.sum = {0.5 * dc.harmonic, 0.5 * dc.intermod, 0.5 * dc.distortion, 0.5 * dc.noise,
               0.5 * dc.noiseBin, 0.5 * dc.nd,       0.5 * dc.ndBin,      0.5 * dc.included};
  const auto sumStretch = [&](int p) {
    const int begin = std::min(1 + p * kStretch, doubled);
    const int end = std::min(begin + kStretch, doubled);
    Stretch& s = stretches[static_cast<std::size_t>(p)];
    if constexpr (Excluding || Including) {
      terms.sumStretch(begin, end, nullptr, s);
    } else {
      // Without weights the runs are summed in one vector pass of their own.
      // A NaN among them leaves them to the bin-order scan, whose first
      // largest bin a NaN can move.
      const kr::UnmarkedRunSquares runs = kr::vecUnmarkedRunSquares(magnitude, marks, begin, end);
      terms.sumStretch(begin, end, runs.anyNaN ? nullptr : &runs, s);
    }
  };
  const int count = static_cast<int>(stretches.size());
  if (kr::blockParts(n) > 1)
    kr::runInParts(count, sumStretch);
  else
    for (int p = 0; p < count; ++p)
      sumStretch(p);
  // Stretch after stretch, a stretch's spur takes over only when larger: the
  // first largest bin, as one scan in bin order finds it.
  Terms sum = first.sum;
  Leader spur = first.spur;
  for (int p = 1; p < count; ++p) {
    const Stretch& s = stretches[static_cast<std::size_t>(p)];
    sum.add(s.sum);
    if (s.spur.value > spur.value)
      spur = s.spur;
  }
  // An even block's Nyquist bin has no mirror: it joins after the doubling.
  // Adding zero to the non-negative sums leaves them exact.
  const Terms nyquist = lastIsNyquist ? terms.visit(bins - 1, spur) : Terms{};
  BinSums s;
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
  return sumBinsOf<false, false>(m, marks.data(), nullptr, nullptr, bins, n);
}

} // namespace tone_analysis
