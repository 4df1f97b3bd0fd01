#pragma once

#include "kr5/core/CommonUtility.h"
#include "kr5/core/TXYData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The text of a channel data file and its reading, without any widget: what
// a channel writes, and what a file that came from anywhere holds.

struct ChannelFileAnnotation {
  QString ChannelName;
  int Style = 0;
  // Lines joined by CR.
  QString Text;
  double X = 0.0;
  double Y = 0.0;
};

struct ChannelFileArea {
  double Line1 = 0.0;
  // A file may end an area after its first line.
  std::optional<double> Line2;
};

// The fields a reader found are set; the writer writes every field, an
// unset one as its default.
struct ChannelFileContent {
  std::optional<QString> Name;
  std::optional<TColor> Color;
  std::optional<int> Style;
  std::optional<double> Brightness;
  // At least 8 bits.
  std::optional<int> SampleWidth;
  std::optional<double> SamplingRate;
  QString ExportName;
  std::vector<ChannelFileAnnotation> Annotations;
  std::vector<ChannelFileArea> ExclusionAreas;
  std::vector<ChannelFileArea> InclusionAreas;
  // The comment as RTF lines.
  QStringList Comment;
  TXYData Data;
  bool NegativeValueSeen = false;
};

// The whole file, CR LF line ends, UTF-8, '.' as decimal separator. Every
// number reads back as the same double.
std::string WriteChannelDataFile(const ChannelFileContent& content);

// Reads the fields of the file line by line; a line that cannot be read is
// dropped with one error text for it, and reading goes on.
ChannelFileContent ReadChannelDataFile(const QByteArray& bytes, QStringList& errors);

// The largest channel data file read: some ten million samples.
inline constexpr std::size_t kMaxChannelFileBytes = std::size_t{512} << 20;

// True when the first key line of bytes is a key of a channel data file:
// junk, an empty file, text in UTF-16 or a file of another kind is none.
bool IsChannelDataFile(const QByteArray& bytes);

// Reads the channel data file at path (a regular file of at most
// kMaxChannelFileBytes holding a channel data file) into content. False with
// a sentence for the user in refusal, content then untouched; the lines
// that could not be read are in errors.
bool LoadChannelDataFile(const QString& path, ChannelFileContent& content, QStringList& errors, QString& refusal);
