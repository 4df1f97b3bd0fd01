#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "platform/plot/PlotSurface.h"
#include "platform/sys/SafeFileWrite.h"

#include <QFile>
#include <QSlider>

#include <string>

namespace {

void line(std::string& text, const QString& value) {
  text += value.toStdString();
  text += "\r\n";
}

void line(std::string& text, const char* value) {
  text += value;
  text += "\r\n";
}

} // namespace

bool TFormPlotChannel::Save(const QString& path) {
  const TMethodLog log(Logger, "Save", QString::asprintf("Save (Ch %d)", ChannelIndex));
  if (Logger)
    Logger->Info(QStringLiteral("Saving to: ") + path);
  std::string text;
  line(text, "//");
  line(text, "// Kestrion Channel data file, please do not hand-edit.");
  line(text, "//");
  line(text, "// Channel Name");
  line(text, ChannelName);
  line(text, "// Channel Color");
  line(text, QString::number(BaseColor));
  line(text, "// Channel Style");
  line(text, QString::number(static_cast<int>(PlotChannel->LineStyle())));
  line(text, "// Channel Brightness");
  line(text, QString::number(VrSliderChannel->value()));
  line(text, "// Channel Sample Width");
  line(text, QString::number(GetSampleWidth()));
  line(text, "// Channel Sampling Rate");
  line(text, QString::asprintf("%.2f", samplingRate()));
  if (!ExportName.isEmpty()) {
    line(text, "// Channel Export Name");
    line(text, ExportName);
  }
  if (!Comment.join(QString()).isEmpty()) {
    line(text, "// Channel Comment");
    for (const QString& comment : Comment)
      line(text, comment);
    line(text, "");
  }
  line(text, "// Channel Data");
  const std::size_t n = std::min(RawData.X.size(), RawData.Y.size());
  for (std::size_t i = 0; i < n; ++i)
    text += QString::asprintf("%.2f, %.2f\r\n", RawData.X[i], RawData.Y[i]).toStdString();

  // The file the user had stays beside the new one as its backup.
  if (QFile::exists(path)) {
    const QString backup = path + QStringLiteral(".Backup");
    QFile::remove(backup);
    QFile::copy(path, backup);
  }
  const kr::FileResult result = kr::ReplaceFileSafely(path.toStdString(), text);
  if (!result.ok()) {
    UiServices::Current().MessageBox(
        QStringLiteral("Can't save channel file %1: %2").arg(path, QString::fromStdString(result.reason)),
        QStringLiteral("Save Channel"), UiServices::mkError, UiServices::mbOK);
    return false;
  }
  Modified = false;
  return true;
}

void TFormPlotChannel::ActionCustomFileSaveExecute() {
  const QString folder = PlotContext->Environment ? PlotContext->Environment->ChannelPath : QString();
  Save(folder + ChannelFileName);
}
