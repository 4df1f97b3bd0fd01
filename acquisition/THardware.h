#pragma once

struct TADCChannelInfo;
struct TBoardInfo;
struct TDUTInfo;

// The board manager of KR5. It names the ADC hardware chosen as capture
// source: the board, the DUT and the ADC channel. All three are set together
// or none is, when no ADC hardware was found or chosen.
class THardware {
public:
  TBoardInfo* SelectedADCBoard = nullptr;
  TDUTInfo* SelectedADCDUT = nullptr;
  TADCChannelInfo* SelectedADCChannel = nullptr;
};
