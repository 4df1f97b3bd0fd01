#pragma once

#include <string>
#include <vector>

namespace kr {

// One file to put into an archive, and the name it has there.
struct ZipEntry {
  std::string path;
  std::string name;
};

// Writes a ZIP archive of the files, each deflated and dated with its
// modification time. A file that cannot be read is left out; returns false
// when the archive cannot be written, and then leaves no archive behind.
bool writeZipArchive(const std::string& archivePath, const std::vector<ZipEntry>& entries);

} // namespace kr
