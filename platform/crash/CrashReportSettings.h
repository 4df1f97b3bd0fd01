#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kr {

// One additional attachment of a report: the file, the name to send it
// under (empty: its own), the archive it goes into, and the report field
// (empty: the default one).
struct CrashAttachment {
  std::string file;
  std::string sendAs;
  std::string archive;
  std::string field;
};

// A crash report: its text and the fields of its header that the program
// fills ("[User Name]", ...).
struct CrashReport {
  std::string text;
  std::map<std::string, std::string> header;
  void setHeaderField(const std::string& name, const std::string& value) { header[name] = value; }
};

// What the program sets for sending reports: the mailbox, the sender, the
// body and the attachments, and the handler asked to prepare a report.
class CrashReportSettings {
public:
  using ExceptionHandler = std::function<void(CrashReport* report, bool& handled)>;

  // The settings of the program's own module.
  static CrashReportSettings& module();

  // Writes every archive the attachments name into folder, each holding its
  // attachments under their send-as or own names; returns the archives'
  // paths in the order they are first named. An archive none of whose files
  // can be read is not written.
  std::vector<std::string> buildArchives(const std::string& folder) const;
  // The arguments of the desktop's mail command (xdg-email) for a mail to
  // MailAddr with the subject, the body and the files attached.
  std::vector<std::string> mailArguments(const std::string& subject, const std::vector<std::string>& files) const;

  std::string MailAddr;
  std::string MailFrom;
  std::string MailBody;
  std::vector<CrashAttachment> attachments;
  ExceptionHandler handler;
};

} // namespace kr
