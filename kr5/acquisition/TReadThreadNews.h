#pragma once

#include "kr5/core/CrossThreadQueue.h"

// One piece of news of the read thread for the user-interface thread.
struct TReadThreadNews {
  enum Kind {
    DataReady, // a block waits to be taken (TReadThread::TakeBlock)
    Failed,    // a library call failed; the thread ends
    Ended,     // the thread's last act: it will call nothing more
  };
  using Sender = kr::CrossThreadQueue<TReadThreadNews>::Sender;

  Kind What;
  unsigned Acquisition; // the acquisition the thread belongs to
  int Board;            // Failed: the board whose call failed
  // Failed: the call's name ("KrBoardWriteCaptureStart",
  // "KrBoardReadCaptureData" or "KrBoardWriteCaptureEnd").
  const char* Call;
};
