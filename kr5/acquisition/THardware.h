#pragma once

#include "kr5/acquisition/KrBoardApi.h"
#include "kr5/acquisition/TBoardInfo.h"
#include "kr5/acquisition/TDLLEvent.h"
#include "kr5/acquisition/THWChangedCallbackInfo.h"
#include "kr5/acquisition/THardwareHost.h"
#include "kr5/acquisition/TReadThreadNews.h"
#include "kr5/core/CrossThreadQueue.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Session;
class TFormADCPanel;
class TMyCodeSiteObject;
class TReadThread;
struct TADCHardwareEntry;

// The board manager of KR5: finds the boards, DUTs and channels through the
// board library, owns their records, tells the registered panels when the
// hardware changed, and handles the library's events and errors. One
// instance at a time (Instance); its constructor scans the hardware, its
// destructor shuts the library down. User-interface thread only: the
// library's events (DLLEventCallback) and the read thread's news reach it
// through its queues.
//
// The selection pointers point into BoardInfo and its DUT and channel
// records; every scan and close rebuilds them all, so panels that keep
// pointers rebuild them in their hardware-changed callbacks.
class THardware {
public:
  // api: the bound board library (the loader); it must outlive the board
  // manager, and so must session, through which the board manager tells the
  // top what the capture does. Throws Exception when a board manager already
  // exists.
  THardware(const KrBoardApi& api, Session& session, THardwareHost host = {});
  virtual ~THardware();
  THardware(const THardware&) = delete;
  THardware& operator=(const THardware&) = delete;

  // The one board manager, null when there is none.
  static THardware* Instance;

  // The hardware scan: rebuilds every record from what the library reports,
  // then runs the hardware-changed callbacks.
  void OpenHardware();
  // Stops a running capture, closes every board and frees the records. The
  // hardware-changed callbacks run with the scan that follows.
  void CloseHardware();
  // Frees the board, DUT and channel records and clears the counts and
  // selections; DLLVersion stays.
  void DeleteHardwareInfo();

  // Appends a callback (a callback registered twice runs twice) and runs it
  // once at once. Callbacks marked first run before all others; the
  // Session's hardwareChanged follows them all.
  void RegisterHardwareChangedCallback(bool first, const THardwareChangedCallback& callback);
  // Removes the first registration of the callback, if any.
  void UnRegisterHardwareChangedCallback(const THardwareChangedCallback& callback);
  void HardwareChanged();

  // Shows text and, for a board of 0 or more, the library's last error of
  // that board in the hardware error dialog, and logs both.
  void ShowDLLError(int board, const QString& text);

  // Diagnostic dumps to the module log.
  void DumpBoardInfo(const TBoardInfo& board);
  void DumpDeviceInfo(const TDUTInfo& dut);
  void DumpADCInfo(const TDUTInfo& dut);
  void DumpDACInfo(const TDUTInfo& dut);
  void DumpADCChannelInfo(const TADCChannelInfo& channel);
  void DumpDACChannelInfo(const TDACChannelInfo& channel);
  void DumpCaptureInfo(const Kr_Capture_Request& request, int sampleCount);

  // Acquisition. StartAcquisition starts the read thread of one acquisition
  // and returns: each block the thread reads reaches ProcessData through the
  // read thread's queue, and the acquisition ends on its own after a single shot
  // or a failed library call, or when StopAcquisition asked for it. The end
  // (thread joined, buffer freed, panel enabled, the Session's captureEnded)
  // also arrives through that queue; EndAcquisition ends at once instead.
  void StartAcquisition(bool singleShot, TADCHardwareEntry* target, Kr_Capture_Request* request);
  // Asks a running acquisition to end; returns at once.
  virtual void StopAcquisition();
  // Ends a running acquisition and returns once its read thread has ended
  // (within the library call it is in); no block is delivered afterwards.
  void EndAcquisition();
  void SetCaptureInProgress(bool inProgress);
  // Hands changed capture settings to a running acquisition (the next pass
  // uses them); does nothing outside one. Never waits for the read thread.
  void CaptureParametersChanged(Kr_Capture_Request* request);
  // Hands the block the read thread handed over to the Session
  // (blockCaptured), with the captured channel's sampling rate.
  void ProcessData();

  int BoardCount = 0;
  int DACDeviceCount = 0; // DAC DUTs with at least one channel record
  int ADCDeviceCount = 0; // ADC DUTs with at least one channel record
  KrVersionNumber DLLVersion{};
  std::vector<TBoardInfo> BoardInfo; // BoardCount records
  TBoardInfo* SelectedADCBoard = nullptr;
  TDUTInfo* SelectedADCDUT = nullptr;
  TADCChannelInfo* SelectedADCChannel = nullptr;
  TBoardInfo* SelectedDACBoard = nullptr;
  TDUTInfo* SelectedDACDUT = nullptr;
  TDACChannelInfo* SelectedDACChannel = nullptr;
  std::vector<THWChangedCallbackInfo> HWChangedCallbacks;
  bool ContinuousCapture = false;
  bool CaptureInProgress = false;
  TADCHardwareEntry* CaptureTarget = nullptr;
  std::int64_t BufferLength = 0; // samples of the running acquisition's blocks
  // The read thread's pause between the library's calls.
  std::chrono::milliseconds ReadThreadPause{20};
  // The settings' choice whether a capture first reads the channel's
  // sampling rate from the hardware, read at each capture; null: it does.
  // The shell points it at the setting.
  const bool* AutoUpdateSamplingRate = nullptr;
  // The capture panel, which disables itself while a capture runs; it sets
  // and clears this itself.
  TFormADCPanel* ADCPanel = nullptr;

private:
  class BusyScope;

  void ResetBoard(int position);
  void DeleteDUTs(std::vector<TDUTInfo>& duts);
  bool GetRegisterTabs(int boardHandle, TDUTInfo& dut);
  void GetBoardInfo(char** names);
  void GetDUTInfo(TBoardInfo& board, char** names);
  void GetADCChannelInfo(const TBoardInfo& board, TDUTInfo& dut, const Kr_Capture_Configuration* configurations);
  void GetDACChannelInfo(TDUTInfo& dut, const Kr_Dac_Download_Configuration* configurations);
  bool scanBoard(TBoardInfo& board);
  bool scanDUT(TBoardInfo& board, TDUTInfo& dut);
  void setMessage(const QString& text, int displayTimeMs);
  // Handles one library event. An event that arrives while a scan, a close
  // or another event is being handled waits until that has ended.
  void ProcessDLLEvent(TDLLEvent event);
  void handleEvent(const TDLLEvent& event);
  void handleReadThreadNews(const TReadThreadNews& news);
  void analysisBusyChanged(bool busy);
  void readThreadEnded(unsigned serial);
  void finishAcquisition();

  const KrBoardApi& api_;
  Session& session_;
  THardwareHost host_;
  TMyCodeSiteObject* Logger = nullptr;
  kr::CrossThreadQueue<TDLLEvent> dllEvents_{[this](TDLLEvent event) { ProcessDLLEvent(std::move(event)); }};
  kr::CrossThreadQueue<TReadThreadNews> readThreadNews_{[this](TReadThreadNews news) { handleReadThreadNews(news); }};
  std::shared_ptr<TReadThread> ReadThread;
  unsigned acquisitionSerial_ = 0; // tells late news of an ended acquisition
  // Channels still analysing a block: the next block waits in the read
  // thread until they are done, so that every block is analysed and the
  // blocks do not pile up behind a slower analysis.
  int busyAnalyses_ = 0;
  bool blockWaiting_ = false;
  QMetaObject::Connection busyConnection_;
};
