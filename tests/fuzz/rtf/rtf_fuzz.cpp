// Comments in data files come from anywhere: the RTF reader must survive
// every text, and what it read must write and read back to the same text.
#include "platform/ui/rtf/RtfCodec.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int argc = 3;
  static char name[] = "fuzz_rtf";
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  static QGuiApplication app(argc, argv);
  QTextDocument document;
  kr::RtfToDocument(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), document);
  QTextDocument back;
  kr::RtfToDocument(kr::DocumentToRtf(document), back);
  if (back.toPlainText() != document.toPlainText())
    std::abort();
  return 0;
}
