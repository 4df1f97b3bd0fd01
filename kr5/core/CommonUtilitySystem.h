#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

struct KrVersionNumber;

// Files and folders, the program start with an optional wait, the program's
// version and the system's error text: the common utility unit's helpers
// that reach the operating system. User-interface thread only, except
// GetLastErrorText.

// What the search knows of one file it found.
struct TSearchRec {
  QDateTime Time; // last write
  qint64 Size = 0;
  bool ReadOnly = false;
  bool Hidden = false;
  QString Name; // without folder
};

// Adds every file (not folder) matching the mask ("folder/pattern") to list,
// as folder + name when fullPath is set, else as its name; the list is not
// cleared. Names match without regard to case and come sorted by path the
// same way; "*.*" matches every name. With recurse, each folder whose own
// name matches the pattern is searched too (linked folders are not). With records, one record per listed file is
// appended there, in the order of the list.
void FindFiles(const QString& fileMask, QStringList& list, bool fullPath, bool recurse,
               std::vector<TSearchRec>* records = nullptr);

// Makes the files of the mask read-only (protect) or writable. A mask ending
// in '/' means every file of that folder. list selects the files: null, all
// found; with entries, only those it holds (it is sorted); empty, all found,
// and the path of every file changed is added, so a later call with the
// opposite protect and that list restores exactly those files.
void SetWriteProtect(const QString& fileMask, bool protect, bool recurse, QStringList* list);

// Deletes the matching files of folder except the keep newest; returns the
// number of deletions tried, failed ones included.
int ClearDirectory(const QString& folder, const QString& fileMask, bool subfolders, int keep);

// Moves the matching files of source (not its subfolders) into target,
// replacing files there; a file whose copy fails stays. Returns the number of
// files found.
int MoveFiles(const QString& source, const QString& target, const QString& fileMask);

// False for an empty name and for one holding a control character, a
// character above 127 or one of ?[]/\=+<>:;',*
bool IsValidFileName(const QString& fileName);

// Puts a stamp of the local time (yyyymmdd + separator + hhnnss, and the
// milliseconds when asked) into the name part: with prefix in front of it
// ("20261217_093005_042_Name.txt"), else before its extension
// ("Name_20261217_093005.txt").
QString MakeTimeStampedFileName(const QString& fileName, const QString& separator, bool prefix, bool milliseconds);

// The shell folders a program may ask for, in their traditional numbering.
enum TSpecialFolder {
  spfDesktop,
  spfInternetExplorerIconOnDesktop,
  spfStartMenuPrograms,
  spfMyComputerControlPanel,
  spfMyComputerPrinters,
  spfMyDocuments,
  spfCurrentUserFavorites,
  spfStartMenuProgramsStartup,
  spfCurrentUserRecent,
  spfCurrentUserSendTo,
  spfDesktopRecycleBin,
  spfCurrentUserStartMenu,
  spfCurrentUserDesktop,
  spfMyComputer,
  spfNetworkNeighborhood,
  spfCurrentUserNetHood,
  spfWindowsFonts,
  spfTemplates,
  spfAllUsersStartMenu,
  spfAllUsersPrograms,
  spfAllUsersStartup,
  spfAllUsersDesktop,
  spfCurrentUserApplicationData,
  spfCurrentUserPrintHood,
  spfCurrentUserLocalAppData,
  spfnonLocalStartup,
  spfnonLocalCommonStartup,
  spfCommonFavorites,
  spfInternetCache,
  spfCookies,
  spfHistory,
  spfAllUsersApplicationData,
  spfWindowsDirectory,
  spfSystemDirectory,
  spfProgramFiles,
  spfMyPictures,
  spfUserProfile,
  spfProgramFilesCommon,
  spfAllUsersTemplates,
  spfAllUsersDocuments,
  spfAllUsersAdminTools,
  spfCurrentUserAdminTools,
  spfNetworkDialupConnections,
  spfRISC_SystemX86,
  spfRISC_ProgramFilesX86,
  spfRISC_ProgramFilesCommonX86,
};

// The folder's path (without a trailing '/'), or an empty text for a folder
// this system does not have.
QString GetSpecialFolderLocation(TSpecialFolder folder);

// Starts a program (or opens a document with the desktop's program for it)
// with the parameters split into arguments as a command line would be, in
// the program's own folder, never through a shell. timeout < 0: does not
// wait; 0: waits for its end; > 0: waits at most that many milliseconds.
// Returns 1 started (and ended in time), 2 not started, 3 still running.
int ExecuteAndWait(const QString& program, const QString& parameters, int timeout);

// The program's own version, 0.0.0.0 when it has none.
void GetSoftwareVersion(KrVersionNumber& version);

// The system's text for the calling thread's last error; empty when there is
// no error.
QString GetLastErrorText();
