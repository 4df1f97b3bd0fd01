#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

// The text of a register data file: one record a line, fields separated by
// '|'. A '|' or '\' inside a field (a caption) is written with a '\' in
// front, so a caption never splits into two fields; the comment's rich text
// follows the "Comment" record up to the first "Tab" record and is not
// split. Register records are read only after the first "Tab" record, so no
// line of the comment is ever taken for one.
namespace register_file {

inline constexpr QChar kSeparator = '|';

// The largest register data file read: a few thousand registers and a
// comment take far less.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

// A field as it is written.
QString escapeField(const QString& text);
// A record line split at the separators that are not escaped, each field
// unescaped; empty fields are kept, an empty line has none.
QStringList splitRecord(const QString& line);
// The file's lines: UTF-8, or Latin-1 when the bytes are not UTF-8; line
// ends CR LF, LF or CR.
QStringList fileLines(const QByteArray& bytes);

struct Content {
  // The comment's lines without its record's keyword and number; blank lines
  // left out. Empty without a "Comment" record.
  QStringList commentLines;
  bool hasComment = false;
  // Major and minor of the "Script Version" record; none without one, with
  // fewer than five fields, or with numbers that are no integers.
  std::optional<std::pair<int, int>> scriptVersion;
  // Every line after the first "Tab" record, split (the tab records too).
  std::vector<QStringList> records;
};

Content parse(const QByteArray& bytes);

// The file's bytes with its comment replaced by commentRtf (line ends
// made CR LF); every other line stays as it was. Without a "Comment"
// record the bytes come back unchanged.
QByteArray replaceComment(const QByteArray& bytes, const QString& commentRtf);

// Text with CR LF line ends, as the file keeps it.
QString crlf(const QString& text);

} // namespace register_file
