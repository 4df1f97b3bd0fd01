/*
 * Brings samples from an ASCII file into a channel and writes the plotted points out as text. Both
 * import entries get their settings through a session signal, let an import dialog read the file
 * and pass it to ProcessImportedData if it holds samples. That step copies them into the raw data,
 * settles the sample width, names and activates the channel, then processes and plots it.
 * Model.Importing is raised before the file is read and lowered before the processing. Export goes
 * from Model.PlotData to a file whose extension follows the plot type.
 */
#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/channels/import/TFormImportASCIIData.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace {

QString channelText(const char* format, int channel) { return QString::asprintf(format, channel); }

// One exported number: general format, at most 15 significant digits, '.'.
QByteArray exportNumber(double value) { return QByteArray::number(value, 'g', 15); }

} // namespace

void TFormPlotChannel::ActionImportDataExecute() {
  const TMethodLog log(Logger, "ActionImportDataExecute", channelText("ActionImportDataExecute (Ch %d)", ChannelIndex));
  TImportSettings settings;
  // The receiver fills this local through the pointer, so the signal has to be delivered directly,
  // before the next line reads it. With no receiver the defaults of TImportSettings stay.
  emit session_.importSettingsRequested(&settings);
  TFormImportASCIIData dialog(this, settings, settings.ImportPath, true);
  // Raised before the dialog opens, because a modal dialog keeps handling events: a call of Import
  // meanwhile sees the flag and returns.
  Model.Importing = true;
  if (UiServices::Current().ShowModal(dialog) == QDialog::Accepted) {
    if (dialog.GetSampleCount() > 0)
      ProcessImportedData(dialog);
    else if (Logger)
      Logger->ErrorFmt("ASCIIImport of file %s returned 0 samples", dialog.Settings.ImportFilePath);
  } else if (Logger) {
    Logger->Info("ASCII import canceled");
  }
  // Covers the ways out that never reach ProcessImportedData, a cancelled dialog or a file without
  // samples. After a completed import the flag is already down.
  Model.Importing = false;
}

// Import without the user: the dialog is built but not shown and serves as the file reader. A call
// during a running import is dropped without a message.
void TFormPlotChannel::Import(const QString& fileName) {
  const TMethodLog log(Logger, "Import");
  if (Model.Importing)
    return;
  TImportSettings settings;
  emit session_.importSettingsRequested(&settings);
  TFormImportASCIIData dialog(nullptr, settings, QString(), false);
  Model.Importing = true;
  // Zero is the success result here. Any other value ends the import without touching the
  // channel's data.
  if (dialog.ImportFile(fileName) == 0) {
    if (dialog.GetSampleCount() > 0)
      ProcessImportedData(dialog);
    else if (Logger)
      Logger->ErrorFmt("ASCIIImport of file %s returned 0 samples", fileName);
  }
  Model.Importing = false;
}

void TFormPlotChannel::ProcessImportedData(TFormImportASCIIData& dialog) {
  const TMethodLog log(Logger, "ProcessImportedData");
  SetChannelColor(GetDefaultChannelColor(ChannelIndex), 1.0);
  // The smaller of the reported count and the buffer's real size, so that the copy below can't run
  // past the buffer's end.
  const int n = std::min(dialog.GetSampleCount(), static_cast<int>(dialog.ReturnBuffer.size()));
  const int excess = GetPowerOfTwoExcess(n);
  // The surplus is cut from the end: of 1000 values 488 are excess, and the first 512 are kept.
  const int count = n - excess;
  if (excess > 0)
    UiServices::Current().MessageBox(
        QString::asprintf("The number of imported values must be a power of two.\n\n%d values have been truncated "
                          "from the imported data.\nThe original file has not been changed.",
                          excess),
        QString(), UiServices::mkInformation, UiServices::mbOK);
  if (PlotInfo)
    PlotInfo->RescaleRequested = true;
  RescaleAxes = true;
  // Sample numbers for X, as a received block has them.
  Model.RawData.X.clear();
  Model.RawData.Y.assign(dialog.ReturnBuffer.begin(), dialog.ReturnBuffer.begin() + count);

  TPlotEnvironment* environment = PlotContext->Environment;
  TImportSettings settings = dialog.Settings;
  // The channel reads imported data from here on: its width is the one
  // chosen for the import, not that of the generators or the board, so the
  // check below compares against it and a widened width is kept.
  TChannelDataLink* link = Model.DataLink();
  if (link) {
    link->SetDataSource(TChannelDataLink::dsImported);
    link->SetImportSampleWidth(settings.SampleWidth);
  }
  // Signed samples are shifted to offset binary in place, and the width that the conversion
  // returns becomes the model's. Negative values force this even when the box is not checked.
  if (dialog.HTMLCheckBox2sComplement->isChecked() || dialog.HasNegativeData) {
    Model.SetSampleWidth(ConvertToOffsetBinary(Model.RawData, 0));
  } else {
    const int needed = CalculateSampleWidth(Model.RawData);
    // The width is widened, never narrowed: with 12 selected and 14 needed it becomes 14, while 14
    // selected and 12 needed stays 14. The new width also goes into settings, so the session is
    // told the width in use.
    if (Model.GetSampleWidth() < needed) {
      UiServices::Current().MessageBox(QString::asprintf("Selected sample width (%d) too small, setting width to (%d)",
                                                         Model.GetSampleWidth(), needed),
                                       QString(), UiServices::mkWarning, UiServices::mbOK);
      settings.SampleWidth = needed;
      Model.SetSampleWidth(needed);
    }
  }
  const QString path = settings.ImportFilePath;
  Model.ChannelFileName = path;
  const QFileInfo file(path);
  // A bare file name has the path "." and gives just its base name: "run1.txt" becomes "run1",
  // while "/data/run1.txt" becomes "/data/run1".
  SetChannelName(file.path() == QLatin1String(".") ? file.completeBaseName()
                                                   : file.path() + '/' + file.completeBaseName());
  // The channel becomes the active one before its data is processed, so the results computed below
  // arrive for the channel the window is showing.
  SetChannelActive();
  Model.Modified = true;
  if (environment)
    DumpRealVector(
        Model.RawData,
        environment->DataDumpPath +
            QStringLiteral("Channel_%1_Data_Imported_From_%2.txt").arg(ChannelIndex).arg(file.completeBaseName()),
        false);
  if (link)
    link->SetImportSamplingRate(settings.SamplingRate);
  // Lowered before ProcessAndPlotData below, so the new samples are processed as ordinary channel
  // data and not as an import still under way.
  Model.Importing = false;
  Model.ImportFileName = path;
  emit session_.importSettingsChosen(settings);
  // The key carries the plot's own number, the one its channels read it with.
  if (PlotContext->Window)
    emit session_.channelImportFileChosen(PlotContext->Window->PlotNumber(), ChannelIndex, path);
  // Waits for the results, so the window hears of the change below when they are there.
  ProcessAndPlotData();
  if (PlotContext->Window)
    PlotContext->Window->ChannelDataChanged(this);
}

// DataType 1 takes precedence over the plot type. Plot types without a case of their own export as
// time domain data.
QString TFormPlotChannel::ExportExtension() const {
  if (PlotContext->DataType == 1)
    return QStringLiteral(".Hardware_Histogram_Exported_Data");
  switch (PlotContext->PlotType) {
  case 2:
    return QStringLiteral(".FFT_Exported_Data");
  case 6:
    return QStringLiteral(".2Tone_FFT_Exported_Data");
  case 3:
    return QStringLiteral(".Histogram_Exported_Data");
  default:
    return QStringLiteral(".Time_Domain_Exported_Data");
  }
}

// Writes the points as plotted, not the raw samples. An existing target is first copied to a
// backup, and the chosen folder is remembered for the next export.
void TFormPlotChannel::ActionExportDataExecute() {
  const TMethodLog log(Logger, "ActionExportDataExecute", channelText("ActionExportDataExecute (Ch %d)", ChannelIndex));
  const QString extension = ExportExtension();
  Model.ExportName = QStringLiteral("Channel%1%2").arg(ChannelIndex).arg(extension);
  TPlotEnvironment* environment = PlotContext->Environment;
  const QString folder = environment ? environment->ExportPath : QString();
  QFileDialog chooser(this, QStringLiteral("Export Channel Data File"), folder + Model.ExportName,
                      QStringLiteral("Channel export files (*%1);;All Files (*)").arg(extension));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setDefaultSuffix(extension.mid(1));
  if (UiServices::Current().ShowModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
    return;
  const QFileInfo target(chooser.selectedFiles().front());
  // The slash is needed because the next export joins this folder and the file name directly.
  if (environment)
    environment->ExportPath = target.absolutePath() + '/';
  Model.ExportName = target.fileName();
  // Built from the plot type's extension, not the one the user typed: in an FFT plot
  // "Channel1.txt" is backed up as "Channel1.FFT_Exported_Data.Backup".
  const QString backup = target.absolutePath() + '/' + target.completeBaseName() + extension + ".Backup";
  if (target.exists()) {
    // QFile::copy doesn't overwrite, so an older backup has to go first or the copy would fail.
    QFile::remove(backup);
    QFile::copy(target.absoluteFilePath(), backup);
  }
  QByteArray text;
  const TXYData& points = Model.PlotData;
  // Stops at the shorter of the two lists. Each line is X, a tab and Y, such as 0.5 and -80.25; a
  // Y that is not a number is written as "Null".
  for (std::size_t i = 0; i < points.X.size() && i < points.Y.size(); ++i)
    text += exportNumber(points.X[i]) + '\t' +
            (std::isnan(points.Y[i]) ? QByteArray("Null") : exportNumber(points.Y[i])) + "\r\n";
  // QSaveFile writes to a temporary file and replaces the target on commit. If any of the three
  // steps fails, the previous file keeps its content and the user gets the message.
  QSaveFile file(target.absoluteFilePath());
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    UiServices::Current().MessageBox(QStringLiteral("Can't write %1").arg(target.absoluteFilePath()), QString(),
                                     UiServices::mkError, UiServices::mbOK);
}
