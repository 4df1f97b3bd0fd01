/*
 * Saves a channel to a file, restores it from one and exports its raw or plotted data. Saving
 * joins the model's content with what only the view knows, such as colour, line style, annotations
 * and FFT areas. Loading goes the other way: Load reads the file, applyFileContent spreads the
 * content over model and view, and Load then settles the sample width before it processes and
 * plots the data. That order matters, because processing starts from the raw data and width left
 * in the model.
 */
#include "kr5/channels/ChannelDataFile.h"
#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TChannelRow.h"
#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/Session.h"
#include "kr5/core/SharedConstants.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/Utility.h"
#include "kr5/core/plot/PlotUtility.h"
#include "platform/plot/PlotSurface.h"

#include <QFile>
#include <QFileInfo>
#include <QSlider>

namespace {

// The format must hold exactly one int conversion such as %d, since asprintf reads its argument by
// the format alone.
QString channelText(const char* format, int channel) { return QString::asprintf(format, channel); }

} // namespace

TColor TFormPlotChannel::backgroundColor() const {
  const QColor c = Plot->BackgroundStopColor();
  // Red goes into the lowest byte and blue into the third, so red 0x12, green 0x34 and blue 0x56
  // give 0x563412.
  return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 | static_cast<TColor>(c.blue()) << 16;
}

void TFormPlotChannel::setChannelFolder(const QString& folder) {
  TPlotEnvironment* environment = PlotContext->Environment;
  if (environment == nullptr)
    return;
  // A folder is kept with a closing slash so that a file name can be appended directly: "data"
  // becomes "data/". An empty folder stays empty, as a lone slash would mean the root.
  environment->ChannelPath = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + '/';
  emit session_.channelFolderChosen(environment->ChannelPath);
}

ChannelFileContent TFormPlotChannel::fileContent() const {
  ChannelFileContent content = Model.FileContent();
  content.Color = BaseColor;
  content.Style = static_cast<int>(PlotChannel->LineStyle());
  content.Brightness = Row->VrSliderChannel->value();
  // The annotation list can hold entries of other channels, so only those pointing to this one are
  // saved.
  if (PlotContext->Annotations)
    for (const AnnotationInfo* info : *PlotContext->Annotations)
      if (info && info->Channel == this)
        content.Annotations.push_back({info->Annotation->ChannelName(), static_cast<int>(info->Annotation->Style()),
                                       info->Annotation->Text(), info->Annotation->X(), info->Annotation->Y()});
  for (const TFFTArea* area : Areas.ExclusionAreas)
    content.ExclusionAreas.push_back({area->Limit->Line1Position(), area->Limit->Line2Position()});
  for (const TFFTArea* area : Areas.InclusionAreas)
    content.InclusionAreas.push_back({area->Limit->Line1Position(), area->Limit->Line2Position()});
  return content;
}

bool TFormPlotChannel::Save(const QString& path, const QString& backupPath) {
  return Model.Save(path, fileContent(), backupPath);
}

// An area as the area commands make one; a line 2 the file left out lies at
// 55 % of the X axis.
void TFormPlotChannel::addFileArea(bool exclusion, double line1, std::optional<double> line2) {
  addArea(exclusion, line1, line2.value_or(XAxis->Min() + XAxis->Span() * 0.55));
}

// Optional values the file lacks leave the present setting alone, while the comment, export name
// and raw data are always replaced. Annotations and areas are added to those already there.
void TFormPlotChannel::applyFileContent(const ChannelFileContent& content) {
  if (content.SampleWidth)
    Model.SetSampleWidth(*content.SampleWidth);
  if (content.Name)
    SetChannelName(*content.Name);
  if (content.Style && *content.Style >= 0 && *content.Style <= static_cast<int>(kr::PlotLineStyle::None))
    PlotChannel->SetLineStyle(static_cast<kr::PlotLineStyle>(*content.Style));
  // The button follows the trace's actual style, so it stays right even when the file's number was
  // out of range and ignored.
  if (content.Style)
    SetStyleButtonStyle(PlotChannel->LineStyle());
  // Colour and brightness are set together, so if the file gives only one, the other comes from
  // the present state. Brightness is a slider position: 30 with a maximum of 100 gives 0.3.
  if (content.Color || content.Brightness) {
    const double maximum = Row->VrSliderChannel->maximum();
    const double brightness = content.Brightness.value_or(Row->VrSliderChannel->value());
    SetChannelColor(content.Color.value_or(BaseColor), std::clamp(brightness / maximum, 0.0, 1.0));
  }
  Model.Comment = content.Comment;
  Model.ExportName = content.ExportName;
  TChannelDataLink* link = Model.DataLink();
  if (content.SamplingRate && link)
    link->SetImportSamplingRate(*content.SamplingRate);
  if (PlotContext->Annotations) {
    for (const ChannelFileAnnotation& read : content.Annotations) {
      AnnotationInfo* info = CreateAnnotationInfoObject(*Plot, this, BaseColor, kr::PlotReference::Channel,
                                                        *PlotContext->Annotations, PlotChannel->Name());
      kr::PlotAnnotation& annotation = *info->Annotation;
      annotation.SetName(QStringLiteral("Annotation %1").arg(Plot->AnnotationCount()));
      annotation.SetLayer(120);
      annotation.SetChannelName(read.ChannelName);
      // Style 0 becomes plain text and any other number a text box.
      annotation.SetStyle(read.Style == 0 ? kr::PlotAnnotationStyle::Text : kr::PlotAnnotationStyle::TextBox);
      annotation.SetText(read.Text);
      annotation.SetPosition(read.X, read.Y);
    }
  }
  for (const ChannelFileArea& area : content.ExclusionAreas)
    addFileArea(true, area.Line1, area.Line2);
  for (const ChannelFileArea& area : content.InclusionAreas)
    addFileArea(false, area.Line1, area.Line2);
  Model.RawData = content.Data;
}

// Returns false if the file is missing or cannot be opened. Errors found while reading the content
// are only logged, and loading goes on with what was read.
bool TFormPlotChannel::Load(const QString& path) {
  const TMethodLog log(Logger, "Load", channelText("Load (Ch %d)", ChannelIndex));
  if (!QFileInfo::exists(path)) {
    if (Logger)
      Logger->ErrorFmt("Can't find channel file: %s", path);
    return false;
  }
  if (Logger)
    Logger->InfoFmt("Loading Channel %d from %s", ChannelIndex, path);
  const QFileInfo info(path);
  setChannelFolder(info.absolutePath());
  Model.ChannelFileName = info.fileName();
  // Imported data becomes the source before the width is set, so the width
  // the file gives is the one the channel keeps, active or not.
  TChannelDataLink* link = Model.DataLink();
  if (link)
    link->SetDataSource(TChannelDataLink::dsImported);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (Logger)
      Logger->ErrorFmt("Can't open channel file: %s", path);
    return false;
  }
  QStringList errors;
  const ChannelFileContent content = ReadChannelDataFile(file.readAll(), errors);
  for (const QString& error : errors)
    if (Logger)
      Logger->Error(error);

  // Width and defaults are reset before the file's content is applied, so the file's values win
  // and a file without a width starts from 8 bits.
  Model.SetSampleWidth(8);
  SetDefaultValues();
  applyFileContent(content);
  if (PlotInfo)
    PlotInfo->RescaleRequested = true;
  // Makes LoadDataIntoPlot fit the axes to the loaded data instead of restoring the previous
  // spans.
  RescaleAxes = true;
  // Dumped before any conversion to offset binary, so the values are those read from the file. For
  // channel 2 and run1.dat the name ends in Channel_2_Data_Loaded_From_run1.txt.
  if (const TPlotEnvironment* environment = PlotContext->Environment)
    DumpRealVector(Model.RawData,
                   environment->DataDumpPath + QStringLiteral("Channel_%1_Data_Loaded_From_%2.txt")
                                                   .arg(ChannelIndex)
                                                   .arg(QFileInfo(Model.ChannelFileName).completeBaseName()),
                   false);
  if (content.NegativeValueSeen) {
    // A width the codes do not fit would clip them: the conversion takes at
    // least the width the codes span.
    const int width = std::max(Model.GetSampleWidth(), CalculateSampleWidth(Model.RawData));
    const int converted = ConvertToOffsetBinary(Model.RawData, width);
    // Only a positive result is taken as the new width; otherwise the present one stays.
    if (converted > 0)
      Model.SetSampleWidth(converted);
  }
  // Measured again because the conversion may have changed the values. The link gets the width
  // only after this, so it holds the final one.
  const int needed = CalculateSampleWidth(Model.RawData);
  if (Model.GetSampleWidth() < needed)
    Model.SetSampleWidth(needed);
  if (link)
    link->SetImportSampleWidth(Model.GetSampleWidth());
  // Comes before processing because the display code updates the FFT readouts and shows the areas
  // only for an active channel.
  SetChannelActive();
  ProcessAndPlotData();
  if (PlotContext->Window) {
    PlotContext->Window->ChannelDataChanged(this);
    PlotContext->Window->SetExclusionControlState();
    PlotContext->Window->SetInclusionControlState();
  }
  // Cleared last, so that applying the file does not leave the channel marked as modified.
  Model.Modified = false;
  Model.LoadedFromFile = true;
  return true;
}

// Writes the raw data or the data last prepared for the plot. An unknown type writes no file and
// is only logged.
void TFormPlotChannel::Export(const QString& path, int type) {
  const TMethodLog log(Logger, "Export", channelText("Export (Ch %d)", ChannelIndex));
  switch (type) {
  case edtRawData:
    DumpRealVector(Model.RawData, path, false);
    break;
  case edtPlotData:
    DumpRealVector(Model.PlotData, path, false);
    break;
  default:
    if (Logger)
      Logger->Error("Unknown TExportDataType");
  }
}
