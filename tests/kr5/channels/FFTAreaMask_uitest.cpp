/*
 * Checks how MarkAreaBins turns the two lines of each area into marked bins, for positions in bins
 * or in hertz, and how it cuts areas that reach past the spectrum.
 */
#include "kr5/channels/FFTAreaMask.h"
#include "platform/plot/PlotSurface.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Here owned keeps the areas alive, while list holds the plain pointers that MarkAreaBins takes.
struct Areas {
  TFFTArea* add(double line1, double line2) {
    auto area = std::make_unique<TFFTArea>();
    area->Limit = plot.Limit(plot.AddLimit());
    area->Limit->SetStyle(kr::PlotLimitStyle::BandX);
    area->Limit->SetLine1Position(line1);
    area->Limit->SetLine2Position(line2);
    list.push_back(area.get());
    owned.push_back(std::move(area));
    return list.back();
  }
  kr::PlotSurface plot;
  std::vector<std::unique_ptr<TFFTArea>> owned;
  std::vector<TFFTArea*> list;
};

std::vector<std::uint8_t> Mask(const Areas& areas, int bins, bool hertz, double binWidth) {
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(bins), 0);
  MarkAreaBins(areas.list, bins, hertz, binWidth, mask, nullptr);
  return mask;
}

TEST(FFTAreaMask, AreasMarkTheirBinsInBinsOrHertz) {
  Areas areas;
  // 1.2 and 3.9 become bins 1 and 3, and both ends are marked.
  areas.add(3.9, 1.2); // lines in either order; positions truncate
  EXPECT_EQ(Mask(areas, 6, false, 1.0), (std::vector<std::uint8_t>{0, 1, 1, 1, 0, 0}));
  Areas hertz;
  hertz.add(2000.0, 3000.0); // 1000 Hz per bin: bins 2 .. 3
  EXPECT_EQ(Mask(hertz, 6, true, 1000.0), (std::vector<std::uint8_t>{0, 0, 1, 1, 0, 0}));
  Areas halves;
  halves.add(1500.0, 2500.0); // 1.5 .. 2.5 bin widths: bins 1 and 2
  EXPECT_EQ(Mask(halves, 6, true, 1000.0), (std::vector<std::uint8_t>{0, 1, 1, 0, 0, 0}));
}

TEST(FFTAreaMask, AreasReachingOutsideTheSpectrumAreCut) {
  Areas areas;
  areas.add(-50.0, 1.0);
  // 1e300 is far beyond the range of an int, and converting such a double is undefined, so it has
  // to be cut before it becomes a bin number.
  areas.add(4.0, 1e300);
  EXPECT_EQ(Mask(areas, 6, false, 1.0), (std::vector<std::uint8_t>{1, 1, 0, 0, 1, 1}));
  Areas beyond;
  beyond.add(10.0, 20.0);
  EXPECT_EQ(Mask(beyond, 6, false, 1.0), (std::vector<std::uint8_t>(6, 0)));
}

} // namespace
