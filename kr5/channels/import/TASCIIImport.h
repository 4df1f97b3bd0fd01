#pragma once

#include "kr5/core/CrossThreadQueue.h"

#include <stop_token>
#include <thread>

struct TImportFileInfo;

// The parser thread of one ASCII data file. It finds the file's data block,
// decides the type of its values, reads them into the file's record and
// tells the dialog by pushing the record's serial number; a thread asked to
// stop ends between two tokens and pushes nothing. Deleting it stops it and
// waits for it.
class TASCIIImport {
public:
  struct Done {
    int Serial = 0;
  };
  using Target = kr::CrossThreadQueue<Done>::Sender;

  // Prepares info for the read its flags ask for and starts at once.
  TASCIIImport(Target target, TImportFileInfo* info);
  ~TASCIIImport();
  TASCIIImport(const TASCIIImport&) = delete;
  TASCIIImport& operator=(const TASCIIImport&) = delete;

  void Terminate();
  void WaitFor();

  // The thread's work on the calling thread; false when it was stopped.
  static bool Execute(TImportFileInfo& info, const std::stop_token& stop);
  // Readies info for a read started by Execute, as the constructor does.
  static void Prepare(TImportFileInfo& info);

private:
  std::jthread thread_;
};
