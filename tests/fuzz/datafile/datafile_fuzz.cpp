// Data files come from anywhere: the type detection and the item reader must
// survive every byte sequence.
#include "app/core/DataFileItems.h"
#include "app/core/TDataFileKeys.h"
#include "app/core/UiServices.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

namespace {

// Answers every box with OK and starts nothing.
class SilentUi final : public UiServices {
public:
  int MessageBox(const QString&, const QString&, MessageKind, int) override { return mbOK; }
  bool OpenDocument(const QString&) override { return false; }
  bool OpenUrl(const QUrl&) override { return false; }
  bool StartProgram(const QString&, const QStringList&, const QString&, qint64*) override { return false; }
  void SetOverrideCursor(Qt::CursorShape) override {}
  void RestoreOverrideCursor() override {}
  void ProcessEvents() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentUi ui;
  static QTemporaryFile file;
  static const bool ready = [] {
    UiServices::Install(&ui);
    return file.open();
  }();
  if (!ready)
    return 0;
  file.resize(0);
  file.seek(0);
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.flush();

  TDataFileKeys::GetDataFileType(file.fileName(), dftPlot, true);
  QByteArray stream;
  GetDataItem(file.fileName(), TDataFileKeys::ChannelNameKey, stream, true);
  QStringList lines;
  GetDataItem(file.fileName(), TDataFileKeys::PlotCommentKey, lines);
  return 0;
}
