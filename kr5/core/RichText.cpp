/*
 * Converts a text document to RTF and back, with a method log alive during each conversion. The
 * list form joins its lines and passes them to the string form.
 */
#include "kr5/core/RichText.h"

#include "kr5/core/CommonUtility.h"
#include "kr5/core/TMethodLog.h"
#include "platform/ui/rtf/RtfCodec.h"

QString GetRichText(const QTextDocument& document) {
  const TMethodLog log(CommonUtilityLogger(), "GetRichText");
  return kr::DocumentToRtf(document);
}

void PutRichText(QTextDocument& document, const QString& rtf) {
  const TMethodLog log(CommonUtilityLogger(), "PutRichText");
  kr::RtfToDocument(rtf, document);
}

void PutRichText(QTextDocument& document, const QStringList& lines, const QString& separator) {
  PutRichText(document, ConcatenateStringList(lines, separator));
}
