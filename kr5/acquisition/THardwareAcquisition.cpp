/*
 * Runs one acquisition at a time, from the start checks to the joined read thread. A start creates
 * the thread; its news comes back as block ready, call failed or ended, and a ready block is
 * taken, emitted to the session and given back to the thread. While analyses are busy, a ready
 * block is held back. Ends pass through finishAcquisition, and the serial number, raised at each
 * start and end, tells current news from stale.
 */
#include "kr5/acquisition/TADCHardwareEntry.h"
#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/acquisition/TReadThread.h"
#include "kr5/acquisition/TSampleBuffer.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "platform/dataflow/RealBuffer.h"

#include <algorithm>
#include <utility>

void THardware::StartAcquisition(bool singleShot, TADCHardwareEntry* target, Kr_Capture_Request* request) {
  const TMethodLog log(Logger, "StartAcquisition",
                       QString("StartAcquisition, SingleShot = %1").arg(singleShot ? "true" : "false"));
  if (ReadThread) {
    // The panel's controls are disabled while one runs; a second start
    // would lose the first one's thread.
    if (Logger)
      Logger->Error("StartAcquisition called while an acquisition runs");
    return;
  }
  CaptureTarget = target;
  if (!target || !target->Board || !target->DUT || !target->Channel || target->DUT->Type != 1) {
    if (Logger)
      Logger->Error("StartAcquisition called on DAC DUT!");
    return;
  }
  // Kept in 64 bits so that both limits are tested before the length is narrowed for the dump and
  // the thread.
  const std::int64_t length = TSampleBuffer::LengthFor(request->TransferSize, target->Channel->AcquiredChannels);
  QString refusal;
  if (length < 1)
    refusal = QString("Nothing to capture: %1 samples of %2 channels.")
                  .arg(request->TransferSize)
                  .arg(target->Channel->AcquiredChannels);
  else if (length > TSampleBuffer::MaxLength)
    refusal = QString("A capture of %1 samples of %2 channels needs %3 samples, more than the %4 one capture can hold.")
                  .arg(request->TransferSize)
                  .arg(target->Channel->AcquiredChannels)
                  .arg(length)
                  .arg(TSampleBuffer::MaxLength);
  if (!refusal.isEmpty()) {
    if (Logger)
      Logger->Error(refusal);
    UiServices::Current().MessageBox(refusal, "Acquisition", UiServices::mkError, UiServices::mbOK);
    return;
  }
  BufferLength = length;
  DumpCaptureInfo(*request, static_cast<int>(length));
  SetCaptureInProgress(true);
  if (Logger)
    Logger->Info("Starting read thread");
  if (TFormADCPanel* panel = ADCPanel)
    panel->SetDisabled(true, true);

  TADCChannelInfo& channel = *target->Channel;
  // A null setting counts as yes. When the read fails, the capture goes ahead with the
  // ClockFrequency the channel already has.
  if ((!AutoUpdateSamplingRate || *AutoUpdateSamplingRate) && channel.SamplingFreqChanges) {
    if (Logger)
      Logger->Info("Starting to read sampling rate from HW");
    KrDouble rate = 0.0;
    if (api_.KrGetSamplingFrequency(static_cast<KrHandle>(target->Board->Index),
                                    static_cast<KrHandle>(target->DUT->Index), static_cast<KrWord>(channel.Index),
                                    &rate) == 1) {
      channel.ClockFrequency = rate;
      if (TFormADCPanel* panel = ADCPanel)
        panel->DisplaySamplingRateValue(rate);
    } else if (Logger) {
      Logger->ErrorFmt("KrGetSamplingFrequency(%d, %d) failed", target->Board->Index, target->DUT->Index);
    }
  }

  ContinuousCapture = !singleShot;
  // The raised serial goes to the thread, so its news matches acquisitionSerial_ until
  // finishAcquisition raises it again: a thread started as 1 is stale once the count is 2, and the
  // next one gets 3.
  ReadThread = std::make_shared<TReadThread>(api_, *target, *request, static_cast<std::size_t>(length), singleShot,
                                             readThreadNews_.sender(), ++acquisitionSerial_, ReadThreadPause);
  emit session_.captureStarted(ContinuousCapture);
}

void THardware::StopAcquisition() {
  const TMethodLog log(Logger, "StopAcquisition");
  // Cleared before the thread ends, so that readThreadEnded does not report a requested stop as a
  // continuous capture that gave up.
  ContinuousCapture = false;
  if (ReadThread)
    ReadThread->Terminate();
}

void THardware::EndAcquisition() {
  if (ReadThread)
    finishAcquisition();
}

// News of an acquisition that has ended meanwhile is dropped, but a failure
// is still shown: it did fail.
void THardware::handleReadThreadNews(const TReadThreadNews& news) {
  switch (news.What) {
  case TReadThreadNews::DataReady:
    if (news.Acquisition != acquisitionSerial_)
      break;
    if (busyAnalyses_ > 0)
      blockWaiting_ = true;
    else
      ProcessData();
    break;
  case TReadThreadNews::Failed:
    ShowDLLError(news.Board, QString::fromLatin1(news.Call));
    break;
  case TReadThreadNews::Ended:
    readThreadEnded(news.Acquisition);
    break;
  }
}

// With two analyses busy, the count goes 2, 1, 0 as they finish, and only the step to 0 releases a
// waiting block. Zero is the floor, because from -1 the next busy analysis would bring the count
// to 0 and seem idle.
void THardware::analysisBusyChanged(bool busy) {
  busyAnalyses_ = std::max(0, busyAnalyses_ + (busy ? 1 : -1));
  if (busyAnalyses_ == 0 && std::exchange(blockWaiting_, false))
    ProcessData();
}

void THardware::readThreadEnded(unsigned serial) {
  // A late end of an earlier acquisition must not stop the one running now, and after
  // EndAcquisition there is no thread left to finish.
  if (serial != acquisitionSerial_ || !ReadThread)
    return;
  // A continuous acquisition whose thread gave up (a failed library call)
  // ends here too: the acquire buttons go back up.
  if (ContinuousCapture)
    emit session_.continuousCaptureEnded();
  finishAcquisition();
}

void THardware::finishAcquisition() {
  const TMethodLog log(Logger, "finishAcquisition");
  if (Logger)
    Logger->Info("Terminating read thread");
  // ReadThread is emptied first, so an EndAcquisition called from the panel or a signal below
  // finds nothing to finish twice; the local pointer keeps the thread object for the join.
  const std::shared_ptr<TReadThread> thread = std::exchange(ReadThread, nullptr);
  ++acquisitionSerial_; // what the thread still queued is ignored
  thread->Terminate();
  thread->WaitFor();
  if (Logger)
    Logger->Info("Read thread terminated");
  // The state is reset before captureEnded goes out, so a listener that starts the next capture
  // does not have it overwritten by this clean-up.
  ContinuousCapture = false;
  blockWaiting_ = false;
  BufferLength = 0;
  CaptureTarget = nullptr;
  SetCaptureInProgress(false);
  if (TFormADCPanel* panel = ADCPanel)
    panel->SetDisabled(false, false);
  emit session_.captureEnded();
}

void THardware::SetCaptureInProgress(bool inProgress) {
  const TMethodLog log(Logger, "SetCaptureInProgress");
  CaptureInProgress = inProgress;
  if (TFormADCPanel* panel = ADCPanel)
    panel->SetCaptureInProgress(inProgress);
}

void THardware::CaptureParametersChanged(Kr_Capture_Request* request) {
  const TMethodLog log(Logger, "CaptureParametersChanged");
  if (!CaptureInProgress || !ReadThread || !request || !CaptureTarget)
    return;
  if (CaptureTarget->DUT->Type != 1) {
    if (Logger)
      Logger->Error("BufferChangeCallback called on DAC DUT!");
    return;
  }
  const std::int64_t length = TSampleBuffer::LengthFor(request->TransferSize, CaptureTarget->Channel->AcquiredChannels);
  if (!TSampleBuffer::Readable(length)) {
    // The running acquisition goes on with the settings it has.
    const QString refusal = QString("Capture settings not changed: a capture of %1 samples cannot be read.").arg(length);
    if (Logger)
      Logger->Error(refusal);
    UiServices::Current().MessageBox(refusal, "Acquisition", UiServices::mkError, UiServices::mbOK);
    return;
  }
  // Changed only once the new length is accepted, so refused settings leave BufferLength as it was
  // for the running acquisition.
  BufferLength = length;
  ReadThread->SetNewCaptureParameters(*request, static_cast<std::size_t>(length));
}

void THardware::ProcessData() {
  const TMethodLog log(Logger, "ProcessData");
  // Held here: the block's processing may end the acquisition.
  const std::shared_ptr<TReadThread> thread = ReadThread;
  kr::RealBuffer block;
  if (!thread || !thread->TakeBlock(block))
    return;
  // Read before the block goes out, since a listener that ends the acquisition clears
  // CaptureTarget.
  const double rate = CaptureTarget ? CaptureTarget->Channel->ClockFrequency : 0.0;
  if (Logger)
    Logger->Info("Handing the captured block on");
  emit session_.blockCaptured(block, rate);
  if (Logger)
    Logger->Info("Captured block handled");
  // Even if a listener has ended the acquisition, the pointer held above keeps the thread object
  // there to take the buffer.
  thread->GiveBack(std::move(block));
}
