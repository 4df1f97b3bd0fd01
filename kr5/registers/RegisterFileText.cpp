/*
 * Reads a register data file into records and swaps its comment for another. fileLines() decodes
 * the bytes and cuts them into lines, and parse() and replaceComment() each walk those lines once,
 * moving from the head through the comment to the records. Both use isRecord() to find the
 * borders, so they agree on where the comment ends. escapeField() and splitRecord() are the two
 * directions of the same field escaping.
 */
#include "kr5/registers/RegisterFileText.h"

#include <QStringDecoder>

namespace register_file {

namespace {

const QString kComment = "Comment";
const QString kScriptVersion = "Script Version";
const QString kTab = "Tab";

// The separator must follow the keyword at once, so "Table|1" is no "Tab" record and neither is a
// bare "Tab".
bool isRecord(const QString& line, const QString& keyword) {
  return line.startsWith(keyword) && line.size() > keyword.size() && line[keyword.size()] == kSeparator;
}

// The comment's first line: what follows "Comment|11|". A '|' inside the
// comment's own text is kept.
QString commentStart(const QString& line) {
  const int first = line.indexOf(kSeparator);
  // With "Comment|11|a|b" the second separator is the one after 11, and "a|b" is returned whole.
  const int second = first < 0 ? -1 : line.indexOf(kSeparator, first + 1);
  return second < 0 ? QString() : line.mid(second + 1);
}

std::optional<std::pair<int, int>> versionOf(const QString& line) {
  const QStringList fields = splitRecord(line);
  // "Script Version|11|2|5|" has five fields, the last one empty, and gives 2 and 5; without the
  // closing separator it has four and gives nothing.
  if (fields.size() < 5)
    return std::nullopt;
  bool majorOk = false;
  bool minorOk = false;
  const int major = fields[2].trimmed().toInt(&majorOk);
  const int minor = fields[3].trimmed().toInt(&minorOk);
  if (!majorOk || !minorOk)
    return std::nullopt;
  return std::make_pair(major, minor);
}

} // namespace

QString escapeField(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    if (c == '\\' || c == kSeparator)
      escaped += '\\';
    escaped += c;
  }
  return escaped;
}

QStringList splitRecord(const QString& line) {
  QStringList fields;
  if (line.isEmpty())
    return fields;
  QString field;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    // A backslash escapes only a backslash or a separator. Before other characters, or at the end
    // of the line, it is kept as text, so "C:\dir" comes through unchanged.
    if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == kSeparator)) {
      field += line[++i];
    } else if (c == kSeparator) {
      fields << field;
      field.clear();
    } else {
      field += c;
    }
  }
  // The last field has no separator after it and is added here; "a||" gives "a" and two empty
  // fields.
  fields << field;
  return fields;
}

QStringList fileLines(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  // The decoder knows of an error only after the conversion above has run, so this test must
  // follow it.
  if (utf8.hasError())
    text = QString::fromLatin1(bytes);
  // CR LF goes first; replacing single CRs first would turn each pair into two line ends.
  text.replace("\r\n", "\n").replace('\r', '\n');
  QStringList lines = text.split('\n');
  // A closing line end leaves one empty piece after the split. Only that piece is dropped, so
  // blank lines before it remain.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

Content parse(const QByteArray& bytes) {
  Content content;
  bool inComment = false;
  bool inRecords = false;
  for (const QString& line : fileLines(bytes)) {
    if (inRecords) {
      content.records.push_back(splitRecord(line));
      continue;
    }
    // This test stands before the comment's, since a "Tab" record is what ends the comment.
    if (isRecord(line, kTab)) {
      inRecords = true;
      content.records.push_back(splitRecord(line));
      continue;
    }
    if (inComment) {
      // Inside the comment a line that looks like a "Script Version" record is text, so the
      // version is found only ahead of the comment.
      if (!line.trimmed().isEmpty())
        content.commentLines << line;
    } else if (!content.hasComment && isRecord(line, kComment)) {
      content.hasComment = true;
      inComment = true;
      const QString first = commentStart(line);
      if (!first.trimmed().isEmpty())
        content.commentLines << first;
    } else if (!content.scriptVersion && isRecord(line, kScriptVersion)) {
      content.scriptVersion = versionOf(line);
    }
  }
  return content;
}

QString crlf(const QString& text) {
  QString lines = text;
  // Going through plain LF first keeps an existing CR LF from getting a second CR.
  lines.replace("\r\n", "\n").replace('\r', '\n');
  return lines.replace("\n", "\r\n");
}

QByteArray replaceComment(const QByteArray& bytes, const QString& commentRtf) {
  const QStringList lines = fileLines(bytes);
  QStringList out;
  bool replaced = false;
  bool skipping = false;
  bool inRecords = false; // a "Comment" line among the records is none
  for (const QString& line : lines) {
    // The old comment's lines are dropped until the "Tab" record, which is itself written out
    // below.
    if (skipping && !isRecord(line, kTab))
      continue;
    skipping = false;
    inRecords = inRecords || isRecord(line, kTab);
    if (!replaced && !inRecords && isRecord(line, kComment)) {
      const int second = line.indexOf(kSeparator, line.indexOf(kSeparator) + 1);
      // The old keyword and number are kept up to the second separator; only the text behind them
      // changes.
      out << (second < 0 ? kComment + "|11|" : line.left(second + 1)) + crlf(commentRtf);
      replaced = true;
      skipping = true;
      continue;
    }
    out << line;
  }
  if (!replaced)
    return bytes;
  // The rebuilt file is UTF-8 even when its bytes were read as Latin-1.
  return (out.join("\r\n") + "\r\n").toUtf8();
}

} // namespace register_file
