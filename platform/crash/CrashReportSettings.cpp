/*
 * Turns the configured attachments into ZIP files and builds the argument list that mails files.
 * buildArchives groups the attachments by archive name and returns the paths it wrote, in the form
 * mailArguments takes as its files. Both only read the settings, so these must be filled in
 * beforehand.
 */
#include "platform/crash/CrashReportSettings.h"

#include "platform/crash/ZipArchive.h"

#include <algorithm>
#include <filesystem>

namespace kr {

CrashReportSettings& CrashReportSettings::module() {
  static CrashReportSettings settings;
  return settings;
}

std::vector<std::string> CrashReportSettings::buildArchives(const std::string& folder) const {
  std::vector<std::string> names;
  // Keeps the first mention of each name: attachments for a.zip, b.zip and a.zip give a.zip,
  // b.zip, so each archive is written once.
  for (const CrashAttachment& a : attachments)
    if (std::find(names.begin(), names.end(), a.archive) == names.end())
      names.push_back(a.archive);
  std::vector<std::string> written;
  for (const std::string& name : names) {
    std::vector<ZipEntry> entries;
    for (const CrashAttachment& a : attachments)
      if (a.archive == name && std::filesystem::is_regular_file(a.file))
        entries.push_back({a.file, a.sendAs.empty() ? std::filesystem::path(a.file).filename().string() : a.sendAs});
    const std::string path = (std::filesystem::path(folder) / name).string();
    if (!entries.empty() && writeZipArchive(path, entries))
      written.push_back(path);
  }
  return written;
}

std::vector<std::string> CrashReportSettings::mailArguments(const std::string& subject,
                                                            const std::vector<std::string>& files) const {
  std::vector<std::string> arguments{"--utf8", "--subject", subject, "--body", MailBody};
  for (const std::string& file : files) {
    arguments.push_back("--attach");
    arguments.push_back(file);
  }
  // The address is the one argument without an option, so it follows them all.
  arguments.push_back(MailAddr);
  return arguments;
}

} // namespace kr
