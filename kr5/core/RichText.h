#pragma once

#include <QString>
#include <QStringList>

class QTextDocument;

// A rich edit's notes as the data files keep them: RTF text, one paragraph a
// line (lines joined by CR LF).
QString GetRichText(const QTextDocument& document);
void PutRichText(QTextDocument& document, const QString& rtf);
// The stored lines joined by the separator (a data file's lines are joined by
// single blanks).
void PutRichText(QTextDocument& document, const QStringList& lines, const QString& separator);
