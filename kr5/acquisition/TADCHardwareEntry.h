#pragma once

struct TBoardInfo;
struct TDUTInfo;
struct TADCChannelInfo;

// One ADC channel the capture panel offers: where its board, DUT and channel
// records are in the board manager. The panel owns the entries; the records
// belong to the board manager and live until its next scan or close.
struct TADCHardwareEntry {
  TBoardInfo* Board = nullptr;
  TDUTInfo* DUT = nullptr;
  TADCChannelInfo* Channel = nullptr;
};
