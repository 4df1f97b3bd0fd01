/*
 * Turns a plain description of boards into scripted answers of the fake library. The constructor
 * takes over the description, builds the pointer arrays and information records that the C
 * interface expects, then installs one handler per answered export. Handles are simply positions
 * in the description's vectors. The handlers capture this object and hand out pointers into it, so
 * it must outlive the calls made through the library. The library has to exist first, because its
 * constructor resets the handlers.
 */
#pragma once

#include "tests/support/FakeBoardLibrary.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One capture configuration of a fake ADC DUT.
struct FakeCapture {
  std::string Name;
  KrWord Channels = 1; // num_channels_returned_to_user
  KrWord MinTransfer = 1024;
  KrWord MaxTransfer = 65536;
  KrDataFormat Format = KrTwosComplementFormat;
  KrWord Bits = 16;
  double Rate = 250e6; // what KrGetSamplingFrequency reports
  bool RateChanges = false;
};

// One DAC download configuration of a fake DAC DUT.
struct FakeDacConfig {
  std::string Name;
  KrWord Bits = 16;
  double MinFrequency = 1e6;
  double MaxFrequency = 1e9;
  KrWord MinTransfer = 1024;
  KrWord MaxTransfer = 65536;
  KrWord MaxChannels = 2;
};

// ADC decides only the reported type; both configuration lists are passed on whichever way it is
// set.
struct FakeDUT {
  std::string Name;
  bool ADC = true;
  std::vector<FakeCapture> Captures;
  std::vector<FakeDacConfig> DacConfigs;
  KrWord HistogramInfo = 0;
  KrVersionNumber Version{1, 2, 3, 4};
};

// A board's place in the vector given to FakeBoardSet is its handle: the first one answers to
// handle 0.
struct FakeBoard {
  std::string Name;
  std::vector<FakeDUT> DUTs;
  std::string LastError; // what KrBoardReadLastError hands back
  KrVersionNumber Firmware{2, 0, 0, 7};
  KrVersionNumber FPGA{3, 1, 0, 0};
};

// Scripts a fake board library with boards, their DUTs and configurations:
// enumeration, opening, DUT enumeration, FPGA load, DUT information, script
// versions, sampling frequencies, last errors and (empty) register tabs
// answer from the description, which must not change afterwards. A test
// scripts failures with On() after this.
class FakeBoardSet {
public:
  // The description is moved into the member before any pointer is taken, since the arrays built
  // below point at the characters of its strings.
  FakeBoardSet(FakeBoardLibrary& library, std::vector<FakeBoard> boards) : boards_(std::move(boards)) {
    for (const FakeBoard& board : boards_) {
      // The interface wants char*, hence the cast; the text itself still belongs to boards_.
      boardNames_.push_back(const_cast<char*>(board.Name.c_str()));
      auto& names = dutNames_.emplace_back();
      for (const FakeDUT& dut : board.DUTs)
        names.push_back(const_cast<char*>(dut.Name.c_str()));
      // Filled in the same order as the DUTs, so one DUT handle indexes names, records and
      // description alike.
      auto& infos = dutInfos_.emplace_back();
      for (const FakeDUT& dut : board.DUTs)
        infos.push_back(makeInfo(dut));
    }
    library.On<&KrBoardApi::KrBoardEnum>([this](KrWord* count, char*** names, KrVersionNumber* version) -> KrBool {
      *count = static_cast<KrWord>(boards_.size());
      *names = boardNames_.data();
      *version = KrVersionNumber{5, 0, 0, 1};
      return 1;
    });
    // A handle past the last board returns 0 and leaves the outputs unwritten. With two boards,
    // handles 0 and 1 open and 2 fails. Both returns spell out KrBool because the lambda's return
    // type is deduced from them.
    library.On<&KrBoardApi::KrBoardOpen>([this](KrHandle board, KrString, int32_t* status, KrVersionNumber* firmware) {
      if (board >= boards_.size())
        return KrBool(0);
      *status = 0;
      *firmware = boards_[board].Firmware;
      return KrBool(1);
    });
    library.On<&KrBoardApi::KrBoardDUTEnum>([this](KrHandle board, KrWord* count, char*** names) {
      if (board >= boards_.size())
        return KrBool(0);
      *count = static_cast<KrWord>(dutNames_[board].size());
      *names = dutNames_[board].data();
      return KrBool(1);
    });
    // The DUT handle and the file name are ignored, so any load on a known board succeeds.
    library.On<&KrBoardApi::KrBoardLoadFPGA>([this](KrHandle board, KrHandle, KrString, KrVersionNumber* version) {
      if (board >= boards_.size())
        return KrBool(0);
      *version = boards_[board].FPGA;
      return KrBool(1);
    });
    library.On<&KrBoardApi::KrGetScriptVerions>(
        [](KrHandle, KrHandle, KrVersionNumber* settings, KrVersionNumber* script) -> KrBool {
          *settings = KrVersionNumber{1, 0, 0, 0};
          *script = KrVersionNumber{1, 1, 0, 0};
          return 1;
        });
    library.On<&KrBoardApi::KrBoardReadDUTInfo>(
        [this](KrHandle board, KrHandle dut, KrDUTInfo* info, KrVersionNumber* version) {
          // The board is tested first because dutInfos_[board] may be indexed only once it is in
          // range.
          if (board >= boards_.size() || dut >= dutInfos_[board].size())
            return KrBool(0);
          *info = dutInfos_[board][dut]->Info;
          *version = boards_[board].DUTs[dut].Version;
          return KrBool(1);
        });
    // Answers from the description's Rate, not from the information record, so a change made
    // through Capture() does not alter it. A DUT without captures fails for every config.
    library.On<&KrBoardApi::KrGetSamplingFrequency>(
        [this](KrHandle board, KrHandle dut, KrWord config, KrDouble* frequency) {
          if (board >= boards_.size() || dut >= boards_[board].DUTs.size() ||
              config >= boards_[board].DUTs[dut].Captures.size())
            return KrBool(0);
          *frequency = boards_[board].DUTs[dut].Captures[config].Rate;
          return KrBool(1);
        });
    // Succeeds even when the board's error text is empty; the pointer handed out is into boards_.
    library.On<&KrBoardApi::KrBoardReadLastError>([this](KrHandle board, char** text) {
      if (board >= boards_.size())
        return KrBool(0);
      *text = const_cast<char*>(boards_[board].LastError.c_str());
      return KrBool(1);
    });
    library.On<&KrBoardApi::KrBoardRegisterTabEnum>(
        [](KrHandle, KrHandle, char** title, KrWord* count, Kr_Gui_Tab** tabs) -> KrBool {
          // Static, so the title pointer remains valid after the handler returns.
          static char empty[] = "";
          *title = empty;
          *count = 0;
          *tabs = nullptr;
          return 1;
        });
  }
  // A copy would hold pointers into the original's strings, and the installed handlers would go on
  // using the original.
  FakeBoardSet(const FakeBoardSet&) = delete;
  FakeBoardSet& operator=(const FakeBoardSet&) = delete;

  const std::vector<FakeBoard>& Boards() const { return boards_; }
  // The record KrBoardReadDUTInfo hands out for a DUT, for a test to change
  // before the scan.
  KrDUTInfo& Info(std::size_t board, std::size_t dut) { return dutInfos_[board][dut]->Info; }
  // Edits the array that the DUT's record points into, so they also show through records already
  // handed out. The indices are not checked.
  Kr_Capture_Configuration& Capture(std::size_t board, std::size_t dut, std::size_t config) {
    return dutInfos_[board][dut]->Captures[config];
  }

private:
  // A DUT's information record and the configuration arrays it points into.
  struct DUTRecords {
    // Points into the two vectors below; adding an element to either may move its array and leave
    // this pointing at freed memory.
    KrDUTInfo Info{};
    std::vector<Kr_Capture_Configuration> Captures;
    std::vector<Kr_Dac_Download_Configuration> DacConfigs;
  };

  // The DUT must be an element of boards_, not a temporary, because the configurations keep
  // pointers to its name strings.
  static std::unique_ptr<DUTRecords> makeInfo(const FakeDUT& dut) {
    auto records = std::make_unique<DUTRecords>();
    for (const FakeCapture& c : dut.Captures) {
      // Value-initialised, so plain fields not assigned below are zero.
      Kr_Capture_Configuration config{};
      config.Name = const_cast<char*>(c.Name.c_str());
      config.num_channels_returned_to_user = c.Channels;
      config.TransferMinSize = c.MinTransfer;
      config.TransferMaxSize = c.MaxTransfer;
      config.default_data_format = c.Format;
      config.BitSize = c.Bits;
      config.sampling_freq_changes = c.RateChanges ? 1 : 0;
      records->Captures.push_back(config);
    }
    for (const FakeDacConfig& d : dut.DacConfigs) {
      Kr_Dac_Download_Configuration config{};
      config.name = const_cast<char*>(d.Name.c_str());
      config.bit_width = d.Bits;
      config.min_freq = d.MinFrequency;
      config.max_freq = d.MaxFrequency;
      config.min_transfer_size = d.MinTransfer;
      config.max_transfer_size = d.MaxTransfer;
      config.max_num_channels = d.MaxChannels;
      records->DacConfigs.push_back(config);
    }
    KrDUTInfo& info = records->Info;
    info.Type = dut.ADC ? 1 : 0;
    info.HistogramInfo = dut.HistogramInfo;
    // Counts and array pointers are taken only after both loops, when the vectors have stopped
    // growing.
    info.capture_config_count = static_cast<KrWord>(records->Captures.size());
    info.capture_configs = records->Captures.data();
    info.dac_config_count = static_cast<KrWord>(records->DacConfigs.size());
    info.dac_configs = records->DacConfigs.data();
    return records;
  }

  // Owns the text behind every name and error pointer handed out, so it must not be resized or
  // edited after construction.
  std::vector<FakeBoard> boards_;
  std::vector<char*> boardNames_;
  std::vector<std::vector<char*>> dutNames_;
  std::vector<std::vector<std::unique_ptr<DUTRecords>>> dutInfos_;
};
