#pragma once

#include "krdll/api/krdll_defs.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class QTextDocument;
struct KrBoardApi;
class THardware;
class TMyCodeSiteObject;
struct TBoardInfo;
struct TDUTInfo;

// What the register data files take from the program: the configuration
// folder (each hardware's files lie in a folder of its own below it) and
// the program's version written into every file.
struct TRegisterFileSettings {
  QString ConfigPath;
  KrVersionNumber AppVersion{};
};

// The register data files of the attached hardware: finds its folder (and
// follows hardware changes), writes the present register panels of its DUT
// into a file, and loads a file back into the panels and the board library,
// one control at a time. User-interface thread only, apart from
// PendingGuiUpdates.
class TRegisterUtility {
public:
  // hardware: the board manager, or none; the utility registers with it
  // for hardware changes. pending: the count of library updates not yet
  // applied, shared with the register window (a fresh one when none).
  TRegisterUtility(THardware* hardware, const KrBoardApi* api, TRegisterFileSettings settings,
                   std::shared_ptr<std::atomic<int>> pending = nullptr);
  ~TRegisterUtility();
  TRegisterUtility(const TRegisterUtility&) = delete;
  TRegisterUtility& operator=(const TRegisterUtility&) = delete;

  void FindAttachedHardware();
  // Writes the file FileName (its name part, into RegisterFolder). Returns
  // whether a file was written; a failed write is reported and leaves the
  // old file whole.
  bool SaveRegisterData(const QString& FileName, const QTextDocument& CommentEditor, bool AllowDefault);
  // Applies the file's records to the attached DUT's controls, sending each
  // to the library and waiting (bounded) for the updates it caused. Ends
  // early when the hardware changes meanwhile. A file that cannot be read is
  // reported. Returns FileName.
  QString LoadRegisterData(const QString& FileName, QTextDocument& CommentEditor);
  // The first control record under TabCaption whose key is ControlKey.
  static std::optional<QStringList> GetControlFields(const std::vector<QStringList>& records,
                                                     const QString& TabCaption, const QString& ControlKey);
  // Replaces the comment of an existing file and nothing else; reported
  // when it fails.
  bool ReplaceComment(const QString& path, const QString& commentRtf);
  // Whether the file's script version is not newer than ScriptVersion,
  // compared as (major, minor).
  bool IsLoadable(const QString& path) const;

  bool Attached = false;
  std::shared_ptr<std::atomic<int>> PendingGuiUpdates;
  const QString CommentKeyword = "Comment";
  const QString ScriptVersionKeyword = "Script Version";
  const QString TabKeyword = "Tab";
  const QString DefaultFileName = "DefaultRegisters.dat";
  const QString DefaultComment = "Default Register Values";
  const QString FileExtension = ".dat";
  const QChar Separator = '|';
  QString HardwareName;
  QString RegisterFolder;
  QString LastFileName;
  QString LastComment;
  TBoardInfo* Board = nullptr;
  TDUTInfo* DUT = nullptr;
  KrVersionNumber ScriptVersion{};
  // How many 1 ms steps a load waits for the updates of one control.
  int WaitTries = 5000;

private:
  QString fileText() const;
  void loadControls(const std::vector<QStringList>& records);
  void waitForUpdates();

  THardware* hardware_;
  const KrBoardApi* api_;
  TRegisterFileSettings settings_;
  TMyCodeSiteObject* Logger = nullptr;
  unsigned hardwareGeneration_ = 0; // counts hardware changes, so a load notices one
  bool loading_ = false;
};
