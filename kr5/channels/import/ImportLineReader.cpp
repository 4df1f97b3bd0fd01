/*
 * Reads a text file through a 64 KiB buffer and hands it out line by line. The constructor opens
 * the file or records why it could not; Next then assembles each line from the buffer, which fill
 * reloads whenever it is used up. The cleaned line stays in line_, which both the returned view
 * and RawText read.
 */
#include "kr5/channels/import/ImportLineReader.h"

#include "platform/sys/RegularFile.h"

#include <QFile>
#include <QStringDecoder>

#include <unistd.h>

namespace kr::import {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

} // namespace

ImportLineReader::ImportLineReader(const QString& fileName) : buffer_(1 << 16) {
  // A FIFO would hold the reading thread for ever and a device such as
  // /dev/zero never ends: only a regular file is read.
  int fd = -1;
  const FileResult opened = OpenRegularFile(QFile::encodeName(fileName).toStdString(), fd);
  // On success the stream owns the descriptor and fclose closes both; only when fdopen fails must
  // it be closed here.
  if (opened.ok())
    file_ = ::fdopen(fd, "rb");
  if (file_ == nullptr) {
    if (fd >= 0)
      ::close(fd);
    openError_ = QString::fromStdString(opened.ok() ? FileResult::fromErrno(errno).reason : opened.reason);
  }
}

ImportLineReader::~ImportLineReader() {
  if (file_)
    std::fclose(file_);
}

bool ImportLineReader::fill() {
  begin_ = 0;
  // A reader that never opened gives no bytes, so Next returns false at once.
  end_ = file_ ? std::fread(buffer_.data(), 1, buffer_.size(), file_) : 0;
  return end_ > 0;
}

bool ImportLineReader::Next(std::string_view& line) {
  line_.clear();
  bool any = false;
  // A line of 3,000 bytes comes out as 2,499 and then 501 bytes, and each piece counts in
  // LineNumber.
  while (line_.size() < kMaxLine) {
    if (begin_ == end_ && !fill())
      break;
    // Tells an empty line, which is returned, from the end of the file, which is not.
    any = true;
    const char* start = buffer_.data() + begin_;
    const std::size_t room = std::min(end_ - begin_, kMaxLine - line_.size());
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', room));
    const std::size_t taken = newline ? static_cast<std::size_t>(newline - start) : room;
    line_.append(start, taken);
    begin_ += taken;
    if (newline) {
      ++begin_;
      break;
    }
  }
  if (!any)
    return false;
  ++lineNumber_;
  if (!line_.empty() && line_.back() == '\r')
    line_.pop_back();
  // The tabs are replaced in line_ itself, so RawText shows blanks there too.
  for (char& c : line_)
    if (c == '\t')
      c = ' ';
  std::string_view text(line_);
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  // The view points into line_ and holds only until the next call; a caller that needs the text
  // longer must copy it.
  line = text;
  return true;
}

QString ImportLineReader::RawText() const {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(QByteArrayView(line_.data(), static_cast<qsizetype>(line_.size())));
  if (utf8.hasError())
    text = QString::fromLatin1(line_.data(), static_cast<qsizetype>(line_.size()));
  return text;
}

} // namespace kr::import
