/*
 * Ends any capture, closes every board in BoardInfo, resets those that refuse to close, and then
 * empties the records. The hardware-change handler and a scan that fails on a board both come
 * through here. The order matters: the capture ends before any board closes, and the records go
 * last because the loop still reads names and indexes from them.
 */
#include "kr5/acquisition/THardware.h"

#include "kr5/acquisition/THardwareBusyScope.h"

#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"

void THardware::CloseHardware() {
  const BusyScope busy(*this);
  const TMethodLog log(Logger, "CloseHardware");
  // Taken before ContinuousCapture is cleared below; tested afterwards, a continuous capture could
  // miss its stop.
  const bool capturing = ContinuousCapture || CaptureInProgress;
  if (ContinuousCapture) {
    ContinuousCapture = false;
    emit session_.continuousCaptureEnded();
  }
  // No board is closed under a running read thread.
  if (capturing) {
    StopAcquisition();
    EndAcquisition();
  }
  for (std::size_t i = 0; i < BoardInfo.size(); ++i) {
    const TBoardInfo& board = BoardInfo[i];
    if (Logger)
      Logger->InfoFmt("Before KrBoardClose(%d)", board.Index);
    if (!api_.KrBoardClose(board.Index)) {
      if (Logger)
        Logger->ErrorFmt("Failed to close attached board %s (index %d)", board.Name, board.Index);
      // The reset takes the position in BoardInfo, not the library's index. The loop then goes on,
      // so one stubborn board does not keep the others open.
      ResetBoard(static_cast<int>(i));
    }
    if (Logger)
      Logger->InfoFmt("After KrBoardClose(%d)", board.Index);
  }
  DeleteHardwareInfo();
}

void THardware::ResetBoard(int position) {
  const TMethodLog log(Logger, "ResetBoard");
  const TBoardInfo& board = BoardInfo[position];
  if (Logger)
    Logger->InfoFmt("Before KrBoardReset (%d)", board.Index);
  if (!api_.KrBoardReset(board.Index)) {
    if (Logger)
      Logger->ErrorFmt("KrBoardReset failed (board %d/%s)", board.Index, board.Name);
    // Resetting all boards is the last resort, tried only after the single reset failed. It stands
    // left of the Logger test so that it runs without a logger too.
    if (!api_.KrBoardResetAll() && Logger)
      Logger->Error("KrHardwareReset failed, user requested to cycle power to boards");
  }
  if (Logger)
    Logger->InfoFmt("After KrBoardReset (%d)", board.Index);
}

void THardware::DeleteHardwareInfo() {
  const TMethodLog log(Logger, "DeleteHardwareInfo");
  for (TBoardInfo& board : BoardInfo)
    DeleteDUTs(board.DUTInfo);
  BoardInfo.clear();
  BoardCount = 0;
  ADCDeviceCount = 0;
  DACDeviceCount = 0;
  // The selections point into the vectors just emptied. Left set they would dangle, and the next
  // scan, which fills only null ones, would keep them.
  SelectedADCBoard = nullptr;
  SelectedADCDUT = nullptr;
  SelectedADCChannel = nullptr;
  SelectedDACBoard = nullptr;
  SelectedDACDUT = nullptr;
  SelectedDACChannel = nullptr;
}

void THardware::DeleteDUTs(std::vector<TDUTInfo>& duts) {
  const TMethodLog log(Logger, "DeleteDUTs");
  for (TDUTInfo& dut : duts) {
    dut.ADCChannelInfo.clear();
    dut.DACChannelInfo.clear();
    dut.RegisterTabs.clear();
    dut.TabSet.reset();
  }
  duts.clear();
}
