/*
 * Gives a channel its file names and writes its data file as text. nameFiles runs from the
 * constructor and settles the suffix and the free name that SaveToChannelFile later joins to the
 * channel folder. Save builds the whole text in memory first, then backs up the existing file and
 * replaces it. Name, comment and samples come from the model's fields, width and rate from the
 * data link, and the look from the caller.
 */
#include "kr5/channels/TChannelModel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "platform/sys/SafeFileWrite.h"

#include <QFile>

#include <string>

namespace {

const char kTimeDomainDataExtension[] = ".Time_Domain_Data";
const char kHardwareHistogramDataExtension[] = ".Hardware_Histogram_Data";
const char kTimeDomainExportedExtension[] = ".Time_Domain_Exported_Data";
const char kHardwareHistogramExportedExtension[] = ".Hardware_Histogram_Exported_Data";
const char kChannelFilePrefix[] = "Channel_File_";

// Both overloads end the line with CR LF themselves, so values are passed without a line end.
void line(std::string& text, const QString& value) {
  text += value.toStdString();
  text += "\r\n";
}

void line(std::string& text, const char* value) {
  text += value;
  text += "\r\n";
}

} // namespace

// The channel's file names: its suffix and export name by data type, the
// first channel file name no file in the channel folder has, and the import
// file the settings name for it.
void TChannelModel::nameFiles() {
  const bool histogramData = context_.DataType == 1;
  // Channel 2 with time-domain data gets "_2.Time_Domain_Data". The channel number and the data
  // type are both part of the suffix, so files of different channels or types cannot share a name.
  FileSuffix = QStringLiteral("_%1%2")
                   .arg(ChannelIndex)
                   .arg(QLatin1String(histogramData ? kHardwareHistogramDataExtension : kTimeDomainDataExtension));
  const TPlotEnvironment* environment = context_.Environment;
  const QString channelPath = environment ? environment->ChannelPath : QString();
  // For that channel the mask reads "Channel_File_*_2.Time_Domain_Data" behind the folder. Without
  // an environment the folder is empty and the mask has no path.
  const QString mask = channelPath + QLatin1String(kChannelFilePrefix) + QLatin1Char('*') + FileSuffix;
  ExportName =
      QStringLiteral("Channel%1Export%2")
          .arg(ChannelIndex)
          .arg(QLatin1String(histogramData ? kHardwareHistogramExportedExtension : kTimeDomainExportedExtension));
  ChannelFileName =
      CreateDefaultFileName(mask, QLatin1String(kChannelFilePrefix), QString(), QString(), 0) + FileSuffix;
  // The import name is looked up by plot number and channel, so without a window to give the plot
  // number it stays empty.
  if (environment && environment->ReadChannelImportFileName && context_.Window)
    ImportFileName = environment->ReadChannelImportFileName(context_.Window->PlotNumber(), ChannelIndex);
}

bool TChannelModel::Save(const QString& path, const TChannelFileLook& look) {
  const TMethodLog log(logger_, "Save", QString::asprintf("Save (Ch %d)", ChannelIndex));
  if (logger_)
    logger_->Info(QStringLiteral("Saving to: ") + path);
  std::string text;
  line(text, "//");
  line(text, "// Kestrion Channel data file, please do not hand-edit.");
  line(text, "//");
  line(text, "// Channel Name");
  line(text, ChannelName);
  line(text, "// Channel Color");
  line(text, QString::number(look.Color));
  line(text, "// Channel Style");
  line(text, QString::number(look.Style));
  line(text, "// Channel Brightness");
  line(text, QString::number(look.Brightness));
  line(text, "// Channel Sample Width");
  line(text, QString::number(GetSampleWidth()));
  line(text, "// Channel Sampling Rate");
  line(text, QString::asprintf("%.2f", SamplingRate()));
  if (!ExportName.isEmpty()) {
    line(text, "// Channel Export Name");
    line(text, ExportName);
  }
  // The lines are joined for the test so that a comment made up of empty lines is left out like a
  // missing one. A written comment is closed by a blank line.
  if (!Comment.join(QString()).isEmpty()) {
    line(text, "// Channel Comment");
    for (const QString& comment : Comment)
      line(text, comment);
    line(text, "");
  }
  line(text, "// Channel Data");
  // The shorter of the two columns sets the number of rows, so neither is read past its end.
  // Values are rounded to two decimals: X 3 and Y 1.257 become "3.00, 1.26".
  const std::size_t n = std::min(RawData.X.size(), RawData.Y.size());
  for (std::size_t i = 0; i < n; ++i)
    text += QString::asprintf("%.2f, %.2f\r\n", RawData.X[i], RawData.Y[i]).toStdString();

  // The file the user had stays beside the new one as its backup.
  if (QFile::exists(path)) {
    const QString backup = path + QStringLiteral(".Backup");
    // QFile::copy does not overwrite an existing file, so an older backup has to be removed first
    // or the copy would fail.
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
  // Reached after a successful write; the failure path above returns with Modified unchanged.
  Modified = false;
  return true;
}

void TChannelModel::SaveToChannelFile(const TChannelFileLook& look) {
  const QString folder = context_.Environment ? context_.Environment->ChannelPath : QString();
  // The result can be dropped because Save has already shown any write failure to the user.
  Save(folder + ChannelFileName, look);
}
