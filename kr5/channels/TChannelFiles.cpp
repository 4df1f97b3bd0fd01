/*
 * Moves one plot channel's data between disk and the live form: its channel data file, which also
 * carries look, annotations and areas, and plain ASCII text. Load parses the whole file first,
 * then resets the channel, applies the content, settles the sample width and replots. Both import
 * routes meet in ProcessImportedData, which ends in the same activate-and-plot steps. Saving
 * gathers its content in fileContent, the counterpart of applyFileContent. Model and the shared
 * plot context hold the state, so order matters: the data source is switched before a width is
 * set, and the rescale flags are raised before ProcessAndPlotData.
 */
#include "kr5/channels/TChannelFiles.h"

#include "kr5/channelmodel/ChannelDataFile.h"
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/TChannelDataLink.h"
#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/channels/TChannelRow.h"
#include "kr5/channels/TFormInfoEdit.h"
#include "kr5/channels/TFormOpenChannelDialog.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/channels/import/TFormImportASCIIData.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/RichText.h"
#include "kr5/core/Session.h"
#include "kr5/core/SharedConstants.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/core/plot/PlotUtility.h"
#include "platform/plot/PlotSurface.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QTextEdit>

#include <cmath>

namespace {

// The format must hold exactly one %d, because asprintf reads its arguments by what the format
// says.
QString channelText(const char* format, int channel) { return QString::asprintf(format, channel); }

// One exported number: general format, at most 15 significant digits, '.'.
QByteArray exportNumber(double value) { return QByteArray::number(value, 'g', 15); }

// The suffix's extension with ".Backup" and the channel number before it:
// Ch_1.Time_Domain_Data keeps its backup as Ch_1.Backup_1.Time_Domain_Data.
QString rowBackupName(const QString& fileName, const QString& fileSuffix) {
  // A dot at index 0, or none, counts as no extension, so the whole name is the stem: "Data" gives
  // "Data.Backup" plus the suffix. Only the part after the last dot is dropped: "A.B.C" keeps
  // "A.B".
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > 0 ? fileName.left(dot) : fileName;
  return stem + QStringLiteral(".Backup") + fileSuffix;
}

} // namespace

TChannelFiles::TChannelFiles(TFormPlotChannel& channel) : channel_(channel) {}

// Keeps ChannelPath ending in a slash, so that other methods can append a file name directly. An
// empty folder stays empty, since a lone slash would mean the root directory. Without an
// environment nothing is stored and no signal goes out.
void TChannelFiles::setChannelFolder(const QString& folder) {
  TPlotEnvironment* environment = channel_.PlotContext->Environment;
  if (environment == nullptr)
    return;
  environment->ChannelPath = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + '/';
  emit channel_.AppSession().channelFolderChosen(environment->ChannelPath);
}

// Starts from what the model knows and adds what only the form holds: colour, line style,
// brightness, annotations and area limits.
ChannelFileContent TChannelFiles::fileContent() const {
  ChannelFileContent content = channel_.Model.FileContent();
  // Base colour and slider position are stored apart; applyFileContent joins them again in
  // SetChannelColor.
  content.Color = channel_.BaseColor;
  content.Style = static_cast<int>(channel_.PlotChannel->LineStyle());
  content.Brightness = channel_.Row->VrSliderChannel->value();
  // The list can hold annotations of other channels too, so entries are matched by their channel
  // pointer and null entries are passed over.
  if (channel_.PlotContext->Annotations)
    for (const AnnotationInfo* info : *channel_.PlotContext->Annotations)
      if (info && info->Channel == &channel_)
        content.Annotations.push_back({info->Annotation->ChannelName(), static_cast<int>(info->Annotation->Style()),
                                       info->Annotation->Text(), info->Annotation->X(), info->Annotation->Y()});
  // An area is stored as its two line positions alone; AddArea builds the rest again on loading.
  for (const TFFTArea* area : channel_.Areas.ExclusionAreas)
    content.ExclusionAreas.push_back({area->Limit->Line1Position(), area->Limit->Line2Position()});
  for (const TFFTArea* area : channel_.Areas.InclusionAreas)
    content.InclusionAreas.push_back({area->Limit->Line1Position(), area->Limit->Line2Position()});
  return content;
}

bool TChannelFiles::Save(const QString& path, const QString& backupPath) {
  return channel_.Model.Save(path, fileContent(), backupPath);
}

// An area as the area commands make one; a line 2 the file left out lies at
// 55 % of the X axis.
void TChannelFiles::addFileArea(bool exclusion, double line1, std::optional<double> line2) {
  channel_.AreaCommands.AddArea(exclusion, line1,
                                line2.value_or(channel_.XAxis->Min() + channel_.XAxis->Span() * 0.55));
}

// Optional fields the file left out keep the channel's present value, while comment, export name
// and samples are overwritten in every case. Nothing is plotted here; the caller does that once
// the sample width is settled.
void TChannelFiles::applyFileContent(const ChannelFileContent& content) {
  if (content.SampleWidth)
    channel_.Model.SetSampleWidth(*content.SampleWidth);
  if (content.Name)
    channel_.SetChannelName(*content.Name);
  // A number outside the enumeration is ignored, so the trace keeps the style it has.
  if (content.Style && *content.Style >= 0 && *content.Style <= static_cast<int>(kr::PlotLineStyle::None))
    channel_.PlotChannel->SetLineStyle(static_cast<kr::PlotLineStyle>(*content.Style));
  // The button is set from the trace rather than from the file, so both agree even when the stored
  // number was ignored.
  if (content.Style)
    channel_.SetStyleButtonStyle(channel_.PlotChannel->LineStyle());
  // Either value may come alone; the other is then taken from the channel as it stands.
  if (content.Color || content.Brightness) {
    // The slider's scale is mapped to 0 to 1: with a maximum of 100, a stored 75 gives 0.75 and a
    // stored 150 is clamped to 1.
    const double maximum = channel_.Row->VrSliderChannel->maximum();
    const double brightness = content.Brightness.value_or(channel_.Row->VrSliderChannel->value());
    channel_.SetChannelColor(content.Color.value_or(channel_.BaseColor), std::clamp(brightness / maximum, 0.0, 1.0));
  }
  channel_.Model.Comment = content.Comment;
  channel_.Model.ExportName = content.ExportName;
  TChannelDataLink* link = channel_.Model.DataLink();
  if (content.SamplingRate && link)
    link->SetImportSamplingRate(*content.SamplingRate);
  // Each stored annotation becomes a new object tied to this channel, added through the context's
  // list; without that list they are skipped.
  if (channel_.PlotContext->Annotations) {
    for (const ChannelFileAnnotation& read : content.Annotations) {
      AnnotationInfo* info =
          CreateAnnotationInfoObject(*channel_.Plot, &channel_, channel_.BaseColor, kr::PlotReference::Channel,
                                     *channel_.PlotContext->Annotations, channel_.PlotChannel->Name());
      kr::PlotAnnotation& annotation = *info->Annotation;
      annotation.SetName(QStringLiteral("Annotation %1").arg(channel_.Plot->AnnotationCount()));
      annotation.SetLayer(120);
      annotation.SetChannelName(read.ChannelName);
      // Only 0 means plain text; any other number becomes a text box, so an unknown style still
      // yields a usable annotation.
      annotation.SetStyle(read.Style == 0 ? kr::PlotAnnotationStyle::Text : kr::PlotAnnotationStyle::TextBox);
      annotation.SetText(read.Text);
      annotation.SetPosition(read.X, read.Y);
    }
  }
  for (const ChannelFileArea& area : content.ExclusionAreas)
    addFileArea(true, area.Line1, area.Line2);
  for (const ChannelFileArea& area : content.InclusionAreas)
    addFileArea(false, area.Line1, area.Line2);
  // The samples are taken over just as the file gives them. Load afterwards converts negative
  // codes and checks the width.
  channel_.Model.RawData = content.Data;
}

// A missing file is only logged, whereas a refused one is also reported in a message box. Both
// return before the channel, its folder or its file name is touched.
bool TChannelFiles::Load(const QString& path) {
  const TMethodLog log(channel_.Logger, "Load", channelText("Load (Ch %d)", channel_.ChannelIndex));
  if (!QFileInfo::exists(path)) {
    if (channel_.Logger)
      channel_.Logger->ErrorFmt("Can't find channel file: %s", path);
    return false;
  }
  if (channel_.Logger)
    channel_.Logger->InfoFmt("Loading Channel %d from %s", channel_.ChannelIndex, path);
  // Read before anything changes: a file that is refused leaves the channel
  // as it was.
  ChannelFileContent content;
  // Errors are problems the reader got past and are just logged; the refusal is the reason when
  // the file is rejected as a whole.
  QStringList errors;
  QString refusal;
  if (!LoadChannelDataFile(path, content, errors, refusal)) {
    if (channel_.Logger) {
      channel_.Logger->ErrorFmt("Can't open channel file: %s", path);
      channel_.Logger->Error(refusal);
    }
    UiServices::Current().MessageBox(refusal, QString(), UiServices::mkError, UiServices::mbOK);
    return false;
  }
  for (const QString& error : errors)
    if (channel_.Logger)
      channel_.Logger->Error(error);
  const QFileInfo info(path);
  // Folder and name are kept apart: the folder goes to the shared environment, the bare name to
  // the model, and editAndSave joins them again.
  setChannelFolder(info.absolutePath());
  channel_.Model.ChannelFileName = info.fileName();
  // Imported data becomes the source before the width is set, so the width
  // the file gives is the one the channel keeps, active or not.
  TChannelDataLink* link = channel_.Model.DataLink();
  if (link)
    link->SetDataSource(TChannelDataLink::dsImported);
  // Width 8 and the default values come before the file's content, so that what the file specifies
  // wins over them. In the other order the defaults would wipe out what was just read.
  channel_.Model.SetSampleWidth(8);
  channel_.SetDefaultValues();
  applyFileContent(content);
  // Both rescale flags have to be up before ProcessAndPlotData runs at the end, since the new
  // block may span quite different ranges.
  if (channel_.PlotInfo)
    channel_.PlotInfo->RescaleRequested = true;
  channel_.RescaleAxes = true;
  // The dump is written before the conversion to offset binary, so it shows the codes as they were
  // in the file.
  if (const TPlotEnvironment* environment = channel_.PlotContext->Environment)
    DumpRealVector(channel_.Model.RawData,
                   environment->DataDumpPath + QStringLiteral("Channel_%1_Data_Loaded_From_%2.txt")
                                                   .arg(channel_.ChannelIndex)
                                                   .arg(QFileInfo(channel_.Model.ChannelFileName).completeBaseName()),
                   false);
  if (content.NegativeValueSeen) {
    // A width the codes do not fit would clip them: the conversion takes at
    // least the width the codes span.
    const int width = std::max(channel_.Model.GetSampleWidth(), CalculateSampleWidth(channel_.Model.RawData));
    const int converted = ConvertToOffsetBinary(channel_.Model.RawData, width);
    // Only a positive result is a width worth storing; otherwise the channel keeps the one it has.
    if (converted > 0)
      channel_.Model.SetSampleWidth(converted);
  }
  // Measured after the conversion, on the final codes. The width only ever grows here: 8 becomes
  // 12 when the codes need 12, while 16 stays 16.
  const int needed = CalculateSampleWidth(channel_.Model.RawData);
  if (channel_.Model.GetSampleWidth() < needed)
    channel_.Model.SetSampleWidth(needed);
  // The link receives the width after both corrections, so it agrees with the model before the
  // data is processed.
  if (link)
    link->SetImportSampleWidth(channel_.Model.GetSampleWidth());
  channel_.SetChannelActive();
  channel_.ProcessAndPlotData();
  // The window is told after the replot, so it finds the new data in place. The exclusion and
  // inclusion controls are refreshed because the file may have added areas.
  if (channel_.PlotContext->Window) {
    channel_.PlotContext->Window->ChannelDataChanged(&channel_);
    channel_.PlotContext->Window->SetExclusionControlState();
    channel_.PlotContext->Window->SetInclusionControlState();
  }
  // Cleared last, so that nothing done during the load leaves the channel marked as modified.
  channel_.Model.Modified = false;
  channel_.Model.LoadedFromFile = true;
  return true;
}

void TChannelFiles::Export(const QString& path, int type) {
  const TMethodLog log(channel_.Logger, "Export", channelText("Export (Ch %d)", channel_.ChannelIndex));
  // Any type other than these two writes no file and leaves just a log entry.
  switch (type) {
  case edtRawData:
    DumpRealVector(channel_.Model.RawData, path, false);
    break;
  case edtPlotData:
    DumpRealVector(channel_.Model.PlotData, path, false);
    break;
  default:
    if (channel_.Logger)
      channel_.Logger->Error("Unknown TExportDataType");
  }
}

void TChannelFiles::ActionCustomFileOpenExecute() {
  const TMethodLog log(channel_.Logger, "ActionCustomFileOpenExecute",
                       channelText("ActionCustomFileOpenExecute (Ch %d)", channel_.ChannelIndex));
  const TPlotEnvironment* environment = channel_.PlotContext->Environment;
  TFormOpenChannelDialog dialog(channel_.window(), channel_.PlotContext->DataType,
                                environment ? environment->ChannelPath : QString(),
                                environment ? environment->DataFolder : QString());
  const bool open = UiServices::Current().ShowModal(dialog) == QDialog::Accepted;
  // The folder shown at the end is the one the next channel dialog uses.
  setChannelFolder(dialog.ChannelPath());
  if (!open)
    return;
  // The busy cursor object lives until the function returns and so spans the whole load. Events
  // are processed first so that the closed dialog can vanish from the screen before the load
  // blocks the event loop.
  const TSetCursor busy;
  UiServices::Current().ProcessEvents();
  Load(dialog.SelectedChannelFile);
}

void TChannelFiles::ActionCustomFileSaveExecute() { editAndSave(true); }

void TChannelFiles::ActionEditExecute() { editAndSave(false); }

// Both commands open the same editor and both end in Save. The flag changes the wording, the log
// entry and whether the chosen width is also handed to the data link.
void TChannelFiles::editAndSave(bool save) {
  const TMethodLog log(
      channel_.Logger, save ? "ActionCustomFileSaveExecute" : "ActionEditExecute",
      channelText(save ? "ActionCustomFileSaveExecute (Ch %d)" : "ActionEditExecute (Ch %d)", channel_.ChannelIndex));
  const TPlotEnvironment* environment = channel_.PlotContext->Environment;
  // Without an environment the folder is empty and the editor shows the bare file name.
  const QString folder = environment ? environment->ChannelPath : QString();
  TFormInfoEdit editor(channel_.window(), false, environment ? environment->DataFolder : QString());
  if (!channel_.Model.Comment.isEmpty())
    PutRichText(*editor.RichEdit->document(), channel_.Model.Comment, QStringLiteral(" "));
  editor.setWindowTitle(save ? QStringLiteral("Save Channel Data") : QStringLiteral("Edit Channel Information"));
  editor.SetNameField(channel_.Model.ChannelName, QStringLiteral("Channel Name"),
                      QStringLiteral("Enter or edit the descriptive name of the channel"));
  // Has to run before the file field is filled, because that reads ChannelFileName.
  channel_.Model.NameChannelFileForSaving();
  editor.SetDataFileField(folder + channel_.Model.ChannelFileName, QStringLiteral("Channel Data File Name"),
                          QStringLiteral("Enter the name of the channel file to which to save"));
  editor.AdvGlowButtonSave->setToolTip(save ? QStringLiteral("Save the channel data file")
                                            : QStringLiteral("Save the channel information"));
  editor.AdvGlowButtonCancel->setToolTip(save ? QStringLiteral("Don't save the channel data file")
                                              : QStringLiteral("Don't save the channel information"));
  editor.AdvGlowButtonSelectFile->setToolTip(QStringLiteral("Click to browse for a channel data file and directory"));
  editor.SaveDialogTitle = QStringLiteral("Select Channel File to Save");
  editor.SaveDialogFilter = QStringLiteral("Channel Files | *%1").arg(channel_.Model.FileSuffix);
  editor.ShowSampleWidthControls(true);
  editor.SetSampleWidth(channel_.Model.GetSampleWidth());
  TChannelDataLink* link = channel_.Model.DataLink();
  // The rate is shown in millions: 125000000 appears as 125.
  if (link)
    editor.AdvEditSamplingRate->setText(QString::number(link->GetSamplingRate() / 1e6, 'g', 12));
  editor.DefaultFolder = QStringLiteral("ChannelData/");
  // The width can be edited only while the channel reads imported data; with another source, or no
  // link, the control is disabled.
  editor.SetSampleWidthEnabled(link && link->DataSource() == TChannelDataLink::dsImported);
  // Cancelling returns before any edited value is taken over.
  if (UiServices::Current().ShowModal(editor) != QDialog::Accepted)
    return;

  channel_.Model.Comment = GetRichText(*editor.RichEdit->document()).split(QStringLiteral("\r\n"));
  // A width the list does not hold stays as it is unless the user picked one.
  if (const int width = editor.SelectedSampleWidth(); width > 0)
    channel_.Model.SetSampleWidth(std::max(width, 8));
  // The model has the new width in either case; only the save command makes it the link's import
  // width too.
  if (save && link)
    link->SetImportSampleWidth(channel_.Model.GetSampleWidth());
  channel_.SetChannelName(editor.AdvEditName->text());
  // The typed path is split so that its folder becomes the current channel folder, and ChannelPath
  // then has the trailing slash the next step relies on.
  const QFileInfo file(editor.AdvEditDataFile->text());
  setChannelFolder(file.absolutePath());
  channel_.Model.ChannelFileName = file.fileName();
  // When there is no environment, setChannelFolder has stored nothing, so the field's text is used
  // as the full path.
  const QString path = channel_.PlotContext->Environment
                           ? channel_.PlotContext->Environment->ChannelPath + channel_.Model.ChannelFileName
                           : editor.AdvEditDataFile->text();
  // The backup goes into the folder of the file being written, which may differ from the folder
  // the editor opened with.
  const QString backup =
      QFileInfo(path).absolutePath() + '/' + rowBackupName(channel_.Model.ChannelFileName, channel_.Model.FileSuffix);
  Save(path, backup);
  if (channel_.PlotContext->Window)
    channel_.PlotContext->Window->ChannelNamesChanged();
}

void TChannelFiles::ActionImportDataExecute() {
  const TMethodLog log(channel_.Logger, "ActionImportDataExecute",
                       channelText("ActionImportDataExecute (Ch %d)", channel_.ChannelIndex));
  TImportSettings settings;
  // The receiver fills the local settings through the pointer, so it must run within the emit.
  // With no receiver the default settings remain.
  emit channel_.AppSession().importSettingsRequested(&settings);
  TFormImportASCIIData dialog(&channel_, settings, settings.ImportPath, true);
  // Stays set while the dialog is open, so that a call to Import in the meantime returns at once.
  // It is cleared below whether the dialog was accepted, cancelled or gave no samples.
  channel_.Model.Importing = true;
  if (UiServices::Current().ShowModal(dialog) == QDialog::Accepted) {
    // An accepted dialog with no samples leaves the channel's data alone and only logs the file.
    if (dialog.GetSampleCount() > 0)
      ProcessImportedData(dialog);
    else if (channel_.Logger)
      channel_.Logger->ErrorFmt("ASCIIImport of file %s returned 0 samples", dialog.Settings.ImportFilePath);
  } else if (channel_.Logger) {
    channel_.Logger->Info("ASCII import canceled");
  }
  channel_.Model.Importing = false;
}

// Runs the import form's reader without showing the form. ImportFile reports success as 0; any
// other result leaves the channel's data as it was.
void TChannelFiles::Import(const QString& fileName) {
  const TMethodLog log(channel_.Logger, "Import");
  if (channel_.Model.Importing)
    return;
  TImportSettings settings;
  emit channel_.AppSession().importSettingsRequested(&settings);
  TFormImportASCIIData dialog(nullptr, settings, QString(), false);
  channel_.Model.Importing = true;
  if (dialog.ImportFile(fileName) == 0) {
    if (dialog.GetSampleCount() > 0)
      ProcessImportedData(dialog);
    else if (channel_.Logger)
      channel_.Logger->ErrorFmt("ASCIIImport of file %s returned 0 samples", fileName);
  }
  channel_.Model.Importing = false;
}

// Shared end of both imports: trims the samples, makes them the channel's data, settles the width,
// names the channel after the file, announces the settings and replots.
void TChannelFiles::ProcessImportedData(TFormImportASCIIData& dialog) {
  const TMethodLog log(channel_.Logger, "ProcessImportedData");
  channel_.SetChannelColor(GetDefaultChannelColor(channel_.ChannelIndex), 1.0);
  // The reported count is capped by the buffer's real size, so the copy below can't run past its
  // end.
  const int n = std::min(dialog.GetSampleCount(), static_cast<int>(dialog.ReturnBuffer.size()));
  // With 5000 samples the excess is 904 and 4096 are kept; with exactly 4096 it is 0 and no
  // message appears.
  const int excess = GetPowerOfTwoExcess(n);
  const int count = n - excess;
  if (excess > 0)
    UiServices::Current().MessageBox(
        QString::asprintf("The number of imported values must be a power of two.\n\n%d values have been truncated "
                          "from the imported data.\nThe original file has not been changed.",
                          excess),
        QString(), UiServices::mkInformation, UiServices::mbOK);
  if (channel_.PlotInfo)
    channel_.PlotInfo->RescaleRequested = true;
  channel_.RescaleAxes = true;
  // Sample numbers for X, as a received block has them.
  channel_.Model.RawData.X.clear();
  // The first samples are kept and the excess is cut from the end.
  channel_.Model.RawData.Y.assign(dialog.ReturnBuffer.begin(), dialog.ReturnBuffer.begin() + count);

  TPlotEnvironment* environment = channel_.PlotContext->Environment;
  // A copy, because the width may be raised below and the raised value is what
  // importSettingsChosen should carry.
  TImportSettings settings = dialog.Settings;
  // The channel reads imported data from here on: its width is the one
  // chosen for the import, not that of the generators or the board, so the
  // check below compares against it and a widened width is kept.
  TChannelDataLink* link = channel_.Model.DataLink();
  if (link) {
    link->SetDataSource(TChannelDataLink::dsImported);
    link->SetImportSampleWidth(settings.SampleWidth);
  }
  // Two's complement or negative data is converted, and the width the conversion returns is
  // stored. The check against the selected width applies only to the other branch.
  if (dialog.HTMLCheckBox2sComplement->isChecked() || dialog.HasNegativeData) {
    channel_.Model.SetSampleWidth(ConvertToOffsetBinary(channel_.Model.RawData, 0));
  } else {
    // If 8 was selected and the codes need 12, the user is told and 12 is used. The message is
    // built first because it prints the old width.
    const int needed = CalculateSampleWidth(channel_.Model.RawData);
    if (channel_.Model.GetSampleWidth() < needed) {
      UiServices::Current().MessageBox(QString::asprintf("Selected sample width (%d) too small, setting width to (%d)",
                                                         channel_.Model.GetSampleWidth(), needed),
                                       QString(), UiServices::mkWarning, UiServices::mbOK);
      settings.SampleWidth = needed;
      channel_.Model.SetSampleWidth(needed);
    }
  }
  const QString path = settings.ImportFilePath;
  channel_.Model.ChannelFileName = path;
  const QFileInfo file(path);
  // QFileInfo gives "." as the path of a bare name, so "run1.txt" names the channel "run1", while
  // "data/run1.txt" names it "data/run1".
  channel_.SetChannelName(file.path() == QLatin1String(".") ? file.completeBaseName()
                                                            : file.path() + '/' + file.completeBaseName());
  channel_.SetChannelActive();
  // The samples now differ from any saved channel file, so the channel counts as modified until it
  // is saved.
  channel_.Model.Modified = true;
  // Unlike the dump in Load, this one comes after the conversion and holds the codes the channel
  // works with.
  if (environment)
    DumpRealVector(channel_.Model.RawData,
                   environment->DataDumpPath + QStringLiteral("Channel_%1_Data_Imported_From_%2.txt")
                                                   .arg(channel_.ChannelIndex)
                                                   .arg(file.completeBaseName()),
                   false);
  // Set before ProcessAndPlotData, so the block is processed with its own sampling rate.
  if (link)
    link->SetImportSamplingRate(settings.SamplingRate);
  // Cleared before the signals and the replot, so that they see a finished import; the callers
  // clear it once more, which does no harm.
  channel_.Model.Importing = false;
  channel_.Model.ImportFileName = path;
  emit channel_.AppSession().importSettingsChosen(settings);
  // The key carries the plot's own number, the one its channels read it with.
  if (channel_.PlotContext->Window)
    emit channel_.AppSession().channelImportFileChosen(channel_.PlotContext->Window->PlotNumber(),
                                                       channel_.ChannelIndex, path);
  channel_.ProcessAndPlotData();
  if (channel_.PlotContext->Window)
    channel_.PlotContext->Window->ChannelDataChanged(&channel_);
}

// Data type 1 decides the extension whatever the plot type; otherwise the plot type table supplies
// it. The result includes the leading dot, which ActionExportDataExecute counts on.
QString TChannelFiles::ExportExtension() const {
  if (channel_.PlotContext->DataType == 1)
    return QStringLiteral(".Hardware_Histogram_Exported_Data");
  return QString::fromLatin1(PlotTypeOf(channel_.PlotContext->PlotType).ExportExtension);
}

void TChannelFiles::ActionExportDataExecute() {
  const TMethodLog log(channel_.Logger, "ActionExportDataExecute",
                       channelText("ActionExportDataExecute (Ch %d)", channel_.ChannelIndex));
  const QString extension = ExportExtension();
  // Channel 2 with data type 1 is offered "Channel2.Hardware_Histogram_Exported_Data".
  channel_.Model.ExportName = QStringLiteral("Channel%1%2").arg(channel_.ChannelIndex).arg(extension);
  TPlotEnvironment* environment = channel_.PlotContext->Environment;
  const QString folder = environment ? environment->ExportPath : QString();
  QFileDialog chooser(&channel_, QStringLiteral("Export Channel Data File"), folder + channel_.Model.ExportName,
                      QStringLiteral("Channel export files (*%1);;All Files (*)").arg(extension));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setDefaultSuffix(extension.mid(1));
  if (UiServices::Current().ShowModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
    return;
  const QFileInfo target(chooser.selectedFiles().front());
  // The slash is added because the next export puts this folder directly before the file name.
  if (environment)
    environment->ExportPath = target.absolutePath() + '/';
  channel_.Model.ExportName = target.fileName();
  // The plot's extension takes the place of the typed one: "Trace.txt" is backed up as "Trace",
  // the extension, then ".Backup".
  const QString backup = target.absolutePath() + '/' + target.completeBaseName() + extension + ".Backup";
  if (target.exists()) {
    // QFile::copy does not overwrite, so an older backup has to go first. One generation is kept.
    QFile::remove(backup);
    QFile::copy(target.absoluteFilePath(), backup);
  }
  QByteArray text;
  const TXYData& points = channel_.Model.PlotData;
  // Stops at the shorter of the two vectors, so an unmatched value is not written; with no points
  // the file comes out empty.
  for (std::size_t i = 0; i < points.X.size() && i < points.Y.size(); ++i) {
    const double y = points.ShownY(i);
    // A point without a value keeps its row: X of 1.5 with a NaN gives 1.5, a tab and Null.
    text += exportNumber(points.X[i]) + '\t' + (std::isnan(y) ? QByteArray("Null") : exportNumber(y)) + "\r\n";
  }
  // QSaveFile writes to a temporary file and replaces the target on commit, so an existing export
  // survives a failure. A short write skips the commit and ends in the same message.
  QSaveFile file(target.absoluteFilePath());
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    UiServices::Current().MessageBox(QStringLiteral("Can't write %1").arg(target.absoluteFilePath()), QString(),
                                     UiServices::mkError, UiServices::mbOK);
}
