#pragma once

#include <QString>
#include <QTemporaryDir>

#include <filesystem>

namespace kr::test {

// A temporary folder that the data module takes as the program's folder
// (KR5_PROGRAM_DIR) for the object's lifetime, so a test that puts help,
// patch-revision or library files beside the program never writes into the
// build folder, which tests running in parallel share.
class ProgramFolder {
public:
  ProgramFolder() { qputenv("KR5_PROGRAM_DIR", folder_.path().toUtf8()); }
  ~ProgramFolder() { qunsetenv("KR5_PROGRAM_DIR"); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // With a trailing '/', as the data module keeps it.
  QString path() const { return folder_.path() + '/'; }

private:
  QTemporaryDir folder_;
};

// The running test program's own folder with a trailing '/': where the data
// module looks without KR5_PROGRAM_DIR. Read it, never write into it.
inline QString runningProgramFolder() {
  return QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").parent_path().string()) + '/';
}

} // namespace kr::test
