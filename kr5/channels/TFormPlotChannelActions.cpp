#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TChannelRow.h"
#include "kr5/channels/TFormInfoEdit.h"
#include "kr5/channels/TFormOpenChannelDialog.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/core/RichText.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>

#include <array>

namespace {

QString channelText(const char* format, int channel) { return QString::asprintf(format, channel); }

// The line-style selector's items, in their order, and the trace style of
// each.
constexpr std::array<kr::PlotLineStyle, 5> kItemStyles{kr::PlotLineStyle::Solid, kr::PlotLineStyle::Dot,
                                                       kr::PlotLineStyle::Dash, kr::PlotLineStyle::DashDot,
                                                       kr::PlotLineStyle::DashDotDot};

// The suffix's extension with ".Backup" and the channel number before it:
// Ch_1.Time_Domain_Data keeps its backup as Ch_1.Backup_1.Time_Domain_Data.
QString rowBackupName(const QString& fileName, const QString& fileSuffix) {
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > 0 ? fileName.left(dot) : fileName;
  return stem + QStringLiteral(".Backup") + fileSuffix;
}

} // namespace

void TFormPlotChannel::SetChannelColor(TColor color, double brightness) {
  const TMethodLog log(Logger, "SetChannelColor", channelText("SetChannelColor (Ch %d)", ChannelIndex));
  const QColor present = PlotChannel->Color();
  ResetColor = static_cast<TColor>(present.red()) | static_cast<TColor>(present.green()) << 8 |
               static_cast<TColor>(present.blue()) << 16;
  BaseColor = color;
  InvertedColor = InvertColor(color);
  PlotChannel->SetColor(ToQColor(BlendColors(BaseColor, backgroundColor(), brightness)));
  QPixmap swatch(14, 14);
  swatch.fill(ToQColor(BaseColor));
  Row->AdvOfficeColorSelectorChannel->setIcon(QIcon(swatch));
  HarmonicHover.SetColors(ToQColor(BaseColor), ToQColor(InvertedColor));
  IMDHover.SetColors(ToQColor(BaseColor), ToQColor(InvertedColor));
  if (!Initialised)
    return;
  const QColor areaColor = ToQColor(BlendColors(BaseColor, backgroundColor(), 0.7));
  for (const std::vector<TFFTArea*>* areas : {&Areas.ExclusionAreas, &Areas.InclusionAreas})
    for (TFFTArea* area : *areas)
      if (area->Limit)
        area->Limit->SetColor(areaColor);
  const QSignalBlocker blocker(Row->VrSliderChannel);
  Row->VrSliderChannel->setValue(static_cast<int>(Row->VrSliderChannel->maximum() * brightness));
  VrSliderChannelChange(Row->VrSliderChannel);
}

void TFormPlotChannel::VrSliderChannelChange(QObject* sender) {
  auto* slider = qobject_cast<QSlider*>(sender);
  if (slider == nullptr)
    return;
  // Only the trace dims; marks and areas keep their colours.
  const double brightness = static_cast<double>(slider->value()) / slider->maximum();
  PlotChannel->SetColor(ToQColor(BlendColors(BaseColor, backgroundColor(), brightness)));
}

void TFormPlotChannel::AdvOfficeColorSelectorChannelSelectColor(TColor color) { SetChannelColor(color, 1.0); }

void TFormPlotChannel::pickColor() {
  QColorDialog dialog(ToQColor(BaseColor), this);
  dialog.setWindowTitle(QStringLiteral("Select channel color"));
  if (UiServices::Current().ShowModal(dialog) != QDialog::Accepted)
    return;
  const QColor c = dialog.selectedColor();
  AdvOfficeColorSelectorChannelSelectColor(static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 |
                                           static_cast<TColor>(c.blue()) << 16);
}

void TFormPlotChannel::AdvOfficePenStyleSelectorChannelSelect(int item) {
  if (item < 0 || item >= static_cast<int>(kItemStyles.size()))
    return;
  LineStyle = PlotChannel->LineStyle();
  PlotChannel->SetLineStyle(kItemStyles[static_cast<std::size_t>(item)]);
}

void TFormPlotChannel::SetStyleButtonStyle(kr::PlotLineStyle style) {
  const auto found = std::find(kItemStyles.begin(), kItemStyles.end(), style);
  if (found == kItemStyles.end()) {
    if (Logger)
      Logger->Error("Unknown Button Style");
    return;
  }
  Row->AdvOfficePenStyleSelectorChannel->setCurrentIndex(static_cast<int>(found - kItemStyles.begin()));
}

void TFormPlotChannel::ActionResetExecute(QObject* sender) {
  const TMethodLog log(Logger, "ActionResetExecute", channelText("ActionResetExecute (Ch %d)", ChannelIndex));
  PlotChannel->SetColor(ToQColor(ResetColor));
  PlotChannel->SetLineStyle(LineStyle);
  BaseColor = ResetColor;
  InvertedColor = InvertColor(BaseColor);
  Row->ResetBrightness();
  if (sender && PlotContext->Window)
    PlotContext->Window->ChannelNamesChanged();
}

void TFormPlotChannel::ActionDisplayChannelExecute(bool visible) {
  const TMethodLog log(Logger, "ActionDisplayChannelExecute",
                       channelText("ActionDisplayChannelExecute (Ch %d)", ChannelIndex));
  PlotChannel->SetVisible(visible);
  SetMarkupVisibility(visible);
}

double TFormPlotChannel::GetXIncrement() const {
  const std::vector<double>& x = Model.PlotData.X;
  return x.size() >= 2 ? x[1] - x[0] : 1.0;
}

void TFormPlotChannel::SendToDAC() {
  if (Logger)
    Logger->Info("SendToDAC");
  if (Model.RawData.Y.empty())
    UiServices::Current().MessageBox(QStringLiteral("There is no data to send to the DAC!"),
                                     QStringLiteral("Send To DAC"), UiServices::mkWarning, UiServices::mbOK);
}

void TFormPlotChannel::ActionCustomFileOpenExecute() {
  const TMethodLog log(Logger, "ActionCustomFileOpenExecute",
                       channelText("ActionCustomFileOpenExecute (Ch %d)", ChannelIndex));
  const TPlotEnvironment* environment = PlotContext->Environment;
  TFormOpenChannelDialog dialog(window(), PlotContext->DataType, environment ? environment->ChannelPath : QString(),
                                environment ? environment->DataFolder : QString());
  const bool open = UiServices::Current().ShowModal(dialog) == QDialog::Accepted;
  // The folder shown at the end is the one the next channel dialog uses.
  setChannelFolder(dialog.ChannelPath());
  if (!open)
    return;
  const TSetCursor busy;
  UiServices::Current().ProcessEvents();
  Load(dialog.SelectedChannelFile);
}

void TFormPlotChannel::ActionCustomFileSaveExecute() { editAndSave(true); }

void TFormPlotChannel::ActionEditExecute() { editAndSave(false); }

void TFormPlotChannel::editAndSave(bool save) {
  const TMethodLog log(
      Logger, save ? "ActionCustomFileSaveExecute" : "ActionEditExecute",
      channelText(save ? "ActionCustomFileSaveExecute (Ch %d)" : "ActionEditExecute (Ch %d)", ChannelIndex));
  const TPlotEnvironment* environment = PlotContext->Environment;
  const QString folder = environment ? environment->ChannelPath : QString();
  TFormInfoEdit editor(window(), false, environment ? environment->DataFolder : QString());
  if (!Model.Comment.isEmpty())
    PutRichText(*editor.RichEdit->document(), Model.Comment, QStringLiteral(" "));
  editor.setWindowTitle(save ? QStringLiteral("Save Channel Data") : QStringLiteral("Edit Channel Information"));
  editor.SetNameField(Model.ChannelName, QStringLiteral("Channel Name"),
                      QStringLiteral("Enter or edit the descriptive name of the channel"));
  Model.NameChannelFileForSaving();
  editor.SetDataFileField(folder + Model.ChannelFileName, QStringLiteral("Channel Data File Name"),
                          QStringLiteral("Enter the name of the channel file to which to save"));
  editor.AdvGlowButtonSave->setToolTip(save ? QStringLiteral("Save the channel data file")
                                            : QStringLiteral("Save the channel information"));
  editor.AdvGlowButtonCancel->setToolTip(save ? QStringLiteral("Don't save the channel data file")
                                              : QStringLiteral("Don't save the channel information"));
  editor.AdvGlowButtonSelectFile->setToolTip(QStringLiteral("Click to browse for a channel data file and directory"));
  editor.SaveDialogTitle = QStringLiteral("Select Channel File to Save");
  editor.SaveDialogFilter = QStringLiteral("Channel Files | *%1").arg(Model.FileSuffix);
  editor.ShowSampleWidthControls(true);
  editor.SetSampleWidth(Model.GetSampleWidth());
  TChannelDataLink* link = Model.DataLink();
  if (link)
    editor.AdvEditSamplingRate->setText(QString::number(link->GetSamplingRate() / 1e6, 'g', 12));
  editor.DefaultFolder = QStringLiteral("ChannelData/");
  editor.SetSampleWidthEnabled(link && link->DataSource() == TChannelDataLink::dsImported);
  if (UiServices::Current().ShowModal(editor) != QDialog::Accepted)
    return;

  Model.Comment = GetRichText(*editor.RichEdit->document()).split(QStringLiteral("\r\n"));
  // A width the list does not hold stays as it is unless the user picked one.
  if (const int width = editor.SelectedSampleWidth(); width > 0)
    Model.SetSampleWidth(std::max(width, 8));
  if (save && link)
    link->SetImportSampleWidth(Model.GetSampleWidth());
  SetChannelName(editor.AdvEditName->text());
  const QFileInfo file(editor.AdvEditDataFile->text());
  setChannelFolder(file.absolutePath());
  Model.ChannelFileName = file.fileName();
  const QString path = PlotContext->Environment ? PlotContext->Environment->ChannelPath + Model.ChannelFileName
                                                : editor.AdvEditDataFile->text();
  const QString backup = QFileInfo(path).absolutePath() + '/' + rowBackupName(Model.ChannelFileName, Model.FileSuffix);
  Save(path, backup);
  if (PlotContext->Window)
    PlotContext->Window->ChannelNamesChanged();
}
