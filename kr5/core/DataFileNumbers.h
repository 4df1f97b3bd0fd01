#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace kr {

// How data files write numbers and names: numbers always with '.', whatever
// the locale, and exact, so what a file holds reads back as it was written.

// Two decimals as the files always had; a value that two decimals would
// change (a span below 0.005 would come back as 0) is written with as many
// digits as it takes to read back exactly.
std::string fixedNumber(double value);

// General format: 50 stays 50, 12.5 stays 12.5; more digits only when needed
// to read back exactly.
std::string exactNumber(double value);

// One line of text: a name never breaks the file's lines.
std::string oneLine(const QString& text);

// How data files read them back; a value that is not one throws
// std::runtime_error naming the text.

// A whole number.
long long integerValue(const QByteArray& text);
// A whole number that fits an int.
int smallInteger(const QByteArray& text);
// A '.' decimal as every file now has; a file written under a locale with a
// decimal comma reads as well. No value a data file holds is infinite.
double decimalValue(const QByteArray& text);
// UTF-8 as written; bytes that are not UTF-8 are Latin-1 text of an older
// file.
QString decodedText(const QByteArray& bytes);

} // namespace kr
