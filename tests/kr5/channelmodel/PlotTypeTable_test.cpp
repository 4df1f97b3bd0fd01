#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/TChannelProcessingChain.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The stages a block passes from the general statistics to the cooked
// output, following the chain's links.
std::vector<const kr::SampleStage*> linkedPath(TChannelProcessingChain& chain) {
  const std::vector<kr::SampleStage*> stages{&chain.GeneralStats, &chain.FFT, &chain.Histogram,
                                             &chain.INL,          &chain.DNL, &chain.Cooked};
  std::vector<const kr::SampleStage*> path{&chain.GeneralStats};
  kr::SampleStage* at = &chain.GeneralStats;
  while (at != &chain.Cooked && path.size() <= stages.size()) {
    kr::SampleStage* next = nullptr;
    for (kr::SampleStage* each : stages)
      if (at->Output().IsLinked(each->Input()))
        next = each;
    if (next == nullptr)
      break;
    path.push_back(next);
    at = next;
  }
  return path;
}

const kr::SampleStage* stageOf(TChannelProcessingChain& chain, ChainStage stage) {
  switch (stage) {
  case ChainStage::FFT:
    return &chain.FFT;
  case ChainStage::Histogram:
    return &chain.Histogram;
  case ChainStage::INL:
    return &chain.INL;
  case ChainStage::DNL:
    return &chain.DNL;
  case ChainStage::None:
    break;
  }
  return nullptr;
}

// The numbers are stored in plot files: they are the six of the file format,
// in order, each found again by its number.
TEST(PlotTypeTable, RowsKeepTheStoredNumbersAndAreFoundByThem) {
  const auto rows = PlotTypeTable();
  ASSERT_EQ(rows.size(), 6u);
  const int stored[] = {kTimeDomainPlot, kFFTPlot, kHistogramPlot, kINLPlot, kDNLPlot, kTwoToneFFTPlot};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Number, static_cast<int>(i) + 1);
    EXPECT_EQ(rows[i].Number, stored[i]);
    EXPECT_EQ(FindPlotType(rows[i].Number), &rows[i]);
  }
  for (int unknown : {0, 7, -1})
    EXPECT_EQ(FindPlotType(unknown), nullptr) << unknown;
  EXPECT_EQ(&PlotTypeOf(99), &rows.front());
}

TEST(PlotTypeTable, EveryRowIsWellFormed) {
  std::set<std::string> names;
  std::set<std::string> captions;
  std::set<std::string> commands;
  for (const PlotTypeRow& row : PlotTypeTable()) {
    SCOPED_TRACE(row.Name);
    EXPECT_TRUE(names.insert(row.Name).second);
    EXPECT_TRUE(captions.insert(row.ReadoutCaption).second);
    EXPECT_TRUE(commands.insert(row.Command).second);
    EXPECT_FALSE(std::string(row.ExportExtension).empty());
    // A spectrum runs the FFT and keeps the statistics logs; no other type does.
    EXPECT_EQ(row.Spectrum(), row.Stages.front() == ChainStage::FFT);
    EXPECT_EQ(row.Spectrum(), row.StatsLogFile != nullptr);
    EXPECT_EQ(row.Spectrum(), row.StatsReportFile != nullptr);
    EXPECT_EQ(row.TwoTone, row.Readout == ReadoutFormId::TwoToneFFT);
    EXPECT_TRUE(!row.TwoTone || row.Spectrum());
    // The code types count codes first.
    EXPECT_EQ(row.OverCodes(), row.Stages.front() == ChainStage::Histogram);
    EXPECT_EQ(row.Data == PlotDataKind::CodeLinearity,
              row.Stages.back() == ChainStage::INL || row.Stages.back() == ChainStage::DNL);
    EXPECT_EQ(row.Data == PlotDataKind::CodeLinearity, row.Readout == ReadoutFormId::INLDNL);
  }
}

// Each row's stages are the chain the channel links for its number.
TEST(PlotTypeTable, EveryRowLinksItsChain) {
  for (const PlotTypeRow& row : PlotTypeTable()) {
    SCOPED_TRACE(row.Name);
    TChannelProcessingChain chain;
    ASSERT_TRUE(chain.Link(row.Number));
    std::vector<const kr::SampleStage*> expected{&chain.GeneralStats};
    for (ChainStage stage : row.Stages)
      if (const kr::SampleStage* each = stageOf(chain, stage))
        expected.push_back(each);
    expected.push_back(&chain.Cooked);
    EXPECT_EQ(linkedPath(chain), expected);
    EXPECT_EQ(TChannelProcessingChain::PlotTypeName(row.Number), std::string(row.Name));
  }
}

} // namespace
