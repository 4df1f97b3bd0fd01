/*
 * Checks the sizes offered between a minimum and a maximum: how they double, how their texts
 * follow the locale, and when the list is empty.
 */
#include "kr5/acquisition/TAcquisitionSizes.h"

#include <gtest/gtest.h>

namespace {

QStringList texts(const std::vector<TAcquisitionSize>& sizes) {
  QStringList list;
  for (const TAcquisitionSize& size : sizes)
    list << size.Text;
  return list;
}

TEST(AcquisitionSizes, DoubleFromTheMinimumAndReadInSamplesKAndMSamples) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // The units divide by 1,024: 2,000 gives 1.95 K and 8,000 gives 7.81 K.
  const std::vector<TAcquisitionSize> sizes = AcquisitionSizes(1000, 8000, english);
  EXPECT_EQ(texts(sizes), (QStringList{"1,000 Smp", "1.95 K-Smp", "3.91 K-Smp", "7.81 K-Smp"}));
  ASSERT_EQ(sizes.size(), 4u);
  EXPECT_EQ(sizes[0].Size, 1000);
  EXPECT_EQ(sizes[3].Size, 8000);

  // 1024 and 2^20 stay in the smaller unit; the list starts at 512.
  const std::vector<TAcquisitionSize> all = AcquisitionSizes(0, 1073741824, english);
  // 512 is 2^9 and the maximum 2^30, which makes 22 sizes with both ends.
  ASSERT_EQ(all.size(), 22u);
  EXPECT_EQ(all.front().Text, "512 Smp");
  EXPECT_EQ(all[1].Text, "1,024 Smp");
  EXPECT_EQ(all[11].Text, "1,024.00 K-Smp");
  EXPECT_EQ(all.back().Text, "1,024.00 M-Smp");
  EXPECT_EQ(all.back().Size, 1073741824);
  // One short of 2^31, so the next doubling no longer fits; the line below lets it in as 2.00 G.
  EXPECT_EQ(AcquisitionSizes(0, 2147483647, english).size(), 22u);
  EXPECT_EQ(AcquisitionSizes(0, 4294967295LL, english).back().Text, "2.00 G-Smp");

  // The user's separators.
  EXPECT_EQ(AcquisitionSizes(3000, 3000, QLocale(QLocale::German)).front().Text, "2,93 K-Smp");
}

TEST(AcquisitionSizes, NoneBelow512OrBelowTheMinimum) {
  EXPECT_TRUE(AcquisitionSizes(0, 511).empty());
  EXPECT_TRUE(AcquisitionSizes(4096, 2048).empty());
  EXPECT_EQ(AcquisitionSizes(0, 512).size(), 1u);
}

} // namespace
