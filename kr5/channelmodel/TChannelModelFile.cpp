/*
 * Names, gathers and writes a channel's data file. The names come from the channel index and data
 * type; FileContent collects the model's samples and settings into one value, and Save writes such
 * a value to disk. Save takes the content as a parameter instead of reading the samples from the
 * model, so what lands in the file is what the caller collected beforehand. Default names are
 * built from FileSuffix, so nameFiles has to run before one is asked for.
 */
#include "kr5/channelmodel/TChannelModel.h"

#include "kr5/channelmodel/ChannelDataFile.h"
#include "kr5/channelmodel/PlotDataContext.h"
#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "platform/sys/SafeFileWrite.h"

#include <QFile>

namespace {

const char kTimeDomainDataExtension[] = ".Time_Domain_Data";
const char kHardwareHistogramDataExtension[] = ".Hardware_Histogram_Data";
const char kTimeDomainExportedExtension[] = ".Time_Domain_Exported_Data";
const char kHardwareHistogramExportedExtension[] = ".Hardware_Histogram_Exported_Data";
const char kChannelFilePrefix[] = "Channel_File_";

} // namespace

// The channel's file names: its suffix and export name by data type, the
// first channel file name no file in the channel folder has, and the import
// file the settings name for it.
void TChannelModel::nameFiles() {
  // Data type 1 is a hardware histogram and any other value counts as time domain. Channel 2 with
  // type 1 gets the suffix "_2.Hardware_Histogram_Data" and the export name
  // "Channel2Export.Hardware_Histogram_Exported_Data".
  const bool histogramData = context_.DataType == 1;
  FileSuffix = QStringLiteral("_%1%2")
                   .arg(ChannelIndex)
                   .arg(QLatin1String(histogramData ? kHardwareHistogramDataExtension : kTimeDomainDataExtension));
  ExportName =
      QStringLiteral("Channel%1Export%2")
          .arg(ChannelIndex)
          .arg(QLatin1String(histogramData ? kHardwareHistogramExportedExtension : kTimeDomainExportedExtension));
  // Must follow the FileSuffix assignment, since the search for a free name uses the suffix.
  ChannelFileName = freeChannelFileName();
  // The receiver gets the address of ImportFileName to write its answer into. A plot number of 0
  // or below asks nothing and leaves the member as it was.
  if (context_.PlotNumber > 0)
    emit session_.channelImportFileRequested(context_.PlotNumber, ChannelIndex, &ImportFileName);
}

QString TChannelModel::freeChannelFileName() const {
  const TPlotEnvironment* environment = context_.Environment;
  const QString channelPath = environment ? environment->ChannelPath : QString();
  // ChannelPath brings its own trailing '/', so none is added. For channel 1 in the time domain
  // the mask is the folder followed by "Channel_File_*_1.Time_Domain_Data"; without an environment
  // the folder part is empty.
  const QString mask = channelPath + QLatin1String(kChannelFilePrefix) + QLatin1Char('*') + FileSuffix;
  return CreateDefaultFileName(mask, QLatin1String(kChannelFilePrefix), QString(), QString(), 0) + FileSuffix;
}

void TChannelModel::NameChannelFileForSaving() {
  // A '/' means the name carries a folder, and it is replaced by a free default name. A bare name
  // is kept.
  if (ChannelFileName.contains(QLatin1Char('/')))
    ChannelFileName = freeChannelFileName();
}

ChannelFileContent TChannelModel::FileContent() const {
  ChannelFileContent content;
  content.Name = ChannelName;
  content.SampleWidth = GetSampleWidth();
  content.SamplingRate = SamplingRate();
  content.ExportName = ExportName;
  content.Comment = Comment;
  content.Data = RawData;
  // A received block's X are its sample numbers, written out only here.
  if (content.Data.X.size() != content.Data.Y.size()) {
    // Any difference in size rewrites all of X, not just a missing tail: four Y values give X 0,
    // 1, 2, 3.
    std::vector<double>& x = content.Data.X.Writable();
    x.resize(content.Data.Y.size());
    for (std::size_t i = 0; i < x.size(); ++i)
      x[i] = static_cast<double>(i);
  }
  return content;
}

bool TChannelModel::Save(const QString& path, const ChannelFileContent& content, const QString& backupPath) {
  const TMethodLog log(logger_, "Save", QString::asprintf("Save (Ch %d)", ChannelIndex));
  if (logger_)
    logger_->Info(QStringLiteral("Saving to: ") + path);
  // The file the user had becomes the backup only once the new one is
  // complete on disk.
  const QString backup = backupPath.isEmpty() ? path + QStringLiteral(".Backup") : backupPath;
  const kr::FileResult result =
      kr::ReplaceFileSafely(QFile::encodeName(path).toStdString(), WriteChannelDataFile(content), kr::Sync::Durable,
                            QFile::encodeName(backup).toStdString());
  if (!result.ok()) {
    UiServices::Current().MessageBox(
        QStringLiteral("Can't save channel file %1: %2").arg(path, QString::fromStdString(result.reason)),
        QStringLiteral("Save Channel"), UiServices::mkError, UiServices::mbOK);
    return false;
  }
  // Cleared only after a successful write, so a failed save leaves the channel marked as it was.
  Modified = false;
  return true;
}
