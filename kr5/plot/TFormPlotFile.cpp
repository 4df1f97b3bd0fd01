// The plot data file of a plot window: what it holds of the window, saving
// it with its channels, and rebuilding a window from it.
#include "kr5/plot/TFormPlot.h"

#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/Session.h"
#include "kr5/core/TDataFileKeys.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/core/plot/PlotUtility.h"
#include "kr5/plot/AnnotationStyleCode.h"
#include "kr5/plot/PlotDataFile.h"
#include "kr5/plot/TPlotGridsPanel.h"
#include "kr5/readouts/TFFTViewControls.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "platform/plot/PlotSurface.h"
#include "platform/sys/SafeFileWrite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

namespace {

// The file stores a line style as a plain number, so it is tested against the enumeration's two
// ends before it is cast. The test holds only while Solid stays the lowest value and None the
// highest.
bool knownLineStyle(int style) {
  return style >= static_cast<int>(kr::PlotLineStyle::Solid) && style <= static_cast<int>(kr::PlotLineStyle::None);
}

} // namespace

// Swaps whatever follows the last dot for the plot-file extension and keeps the folder. For
// example, data/a.b.txt becomes data/a.b plus the extension, and a name without a suffix simply
// gains it.
QString TFormPlot::PlotDataFileName(const QString& fileName) {
  const QFileInfo info(fileName);
  // QFileInfo reports the folder of a bare name as a single dot. Without this test a bare name
  // would come back with ./ in front; a name the caller wrote with ./ keeps it.
  const QString folder = info.path() == QStringLiteral(".") && !fileName.startsWith(QStringLiteral("./"))
                             ? QString()
                             : info.path() + QLatin1Char('/');
  return folder + info.completeBaseName() + QString::fromLatin1(TDataFileKeys::PlotDataExtension);
}

// The backup lies in the plot file's own folder, and its extra extension goes in front of the plot
// extension, so the backup's name still ends like a plot file. A bare name comes back with ./ in
// front here.
QString TFormPlot::PlotBackupFileName(const QString& fileName) {
  const QFileInfo info(PlotDataFileName(fileName));
  return info.path() + QLatin1Char('/') + info.completeBaseName() +
         QString::fromLatin1(TDataFileKeys::BackupExtension) + QString::fromLatin1(TDataFileKeys::PlotDataExtension);
}

// Null when the window has no readouts or when they are of another class than TPlotReadoutForms.
// Both callers test for it and then work without the form.
TFormFFTControls* TFormPlot::fftControlsForm() const {
  const auto* forms = dynamic_cast<const TPlotReadoutForms*>(Readouts.get());
  return forms ? forms->FFTControls : nullptr;
}

// Takes a snapshot of the window from its members, the grid panel's controls, the plot surface and
// the FFT settings, and changes none of them. The list of channel files stays empty here, because
// Save fills it as it writes each channel. What is added here must also be applied on loading, in
// applyAppearance, applyFFTSettings or Load.
PlotFileContent TFormPlot::plotFileContent() const {
  PlotFileContent c;
  const TPlotGridsPanel& g = *Grids;
  c.Name = PlotName;
  c.DataType = PlotInfo->DataType;
  c.PlotType = PlotType;
  c.MajorGridColor = MajorGridColor;
  c.MinorGridColor = MinorGridColor;
  // There is one style for the major grid and one for the minor, read from the X grid of each.
  // Whether a grid is shown is kept for X and Y separately.
  c.MajorGridStyle = static_cast<int>(Plot->Grid(kr::PlotGridKind::MajorX).Style);
  c.MinorGridStyle = static_cast<int>(Plot->Grid(kr::PlotGridKind::MinorX).Style);
  c.MajorGridX = g.HTMLCheckBoxDisplayXMajor->isChecked();
  c.MajorGridY = g.HTMLCheckBoxDisplayYMajor->isChecked();
  c.MinorGridX = g.HTMLCheckBoxDisplayXMinor->isChecked();
  c.MinorGridY = g.HTMLCheckBoxDisplayYMinor->isChecked();
  c.MajorGridBrightness = g.VrSliderMajorGrid->value();
  c.MinorGridBrightness = g.VrSliderMinorGrid->value();
  c.AxisColor = AxisColor;
  c.AxisX = g.HTMLCheckBoxDisplayXAxis->isChecked();
  c.AxisY = g.HTMLCheckBoxDisplayYAxis->isChecked();
  c.AxisBrightness = g.VrSliderAxis->value();
  c.BackgroundStartColor = BackgroundStartColor;
  c.BackgroundStopColor = BackgroundStopColor;
  c.BackgroundBrightness = g.VrSliderBackground->value();
  c.GradientDisplayed = g.HTMLCheckBoxShowBackgroundGradient->isChecked();
  c.GradientStyle = g.AdvOfficeComboBoxGradients->currentIndex();
  c.DefaultXAxisSpan = DefaultXAxisSpan;
  c.DefaultYAxisSpan = DefaultYAxisSpan;
  const TFFTControlSettings& fft = *PlotContext.FFTControls;
  c.FFTWindow = fft.WindowIndex;
  c.DCBins = fft.DCBins;
  c.FundamentalBins = fft.FundamentalBins;
  c.HarmonicBins = fft.HarmonicBins;
  // The combo box counts from 0 and the file from 1: index 4 is saved as 5, and applyFFTSettings
  // takes the 1 off again.
  c.HarmonicCount = fft.HarmonicCountIndex + 1;
  c.XAxisFrequency = fft.XAxisFrequency;
  // The file keeps the unit as a yes or no. Unit 1 becomes true and any other false, and loading
  // turns these back into 1 and 0.
  c.dBFS = dBUnits == 1;
  c.IgnoreExclusionMasks = fft.IgnoreExclusionMasks;
  // These three choices are read from the form's check boxes, so without the form they stay as
  // PlotFileContent starts them.
  if (const TFormFFTControls* form = fftControlsForm()) {
    c.DisplayACPR = form->View->HTMLCheckBoxACPR->isChecked();
    c.DisplayHarmonicLabels = form->View->HTMLCheckBoxHarmonicLabels->isChecked();
    c.DisplayNoise = form->View->HTMLCheckBoxNoise->isChecked();
  }
  c.ImageName = PlotImageName;
  // A plot without channels saves no view, and loading its file then leaves the axes' spans alone.
  if (!Channels.empty()) {
    c.XAxisSpan = Plot->XAxis().Span();
    c.YAxisSpan = Plot->YAxis().Span();
  }
  // Annotations that belong to a channel, or whose names do not mark them as the user's, are left
  // out. Only style code, text and position are kept; addFileAnnotations gives name and layer
  // anew.
  for (const AnnotationInfo* info : Annotations)
    if (info->Channel == nullptr && IsUserAnnotation(info->Annotation->Name()))
      c.Annotations.push_back({AnnotationStyleCode(info->Annotation->Style()), info->Annotation->Text(),
                               info->Annotation->X(), info->Annotation->Y()});
  c.Comment = Comment;
  return c;
}

// Writes the channel files first and then the plot file that names them. It returns true only when
// every file was written; a failed channel does not keep the others or the plot file from being
// written.
bool TFormPlot::Save(const QString& fileName) {
  const TMethodLog log(Logger, "Save");
  const QString path = PlotDataFileName(fileName);
  if (Logger)
    Logger->Info(QStringLiteral("Saving to: ") + path);
  PlotFileContent content = plotFileContent();
  // The plot lists its channels by their files: every channel that holds
  // samples writes its own first.
  bool channelsSaved = true;
  // Empty channels leave no gap in the list. If only the first and third hold samples, the file
  // names two channels, and loading puts them in the first and second places.
  for (TFormPlotChannel* channel : Channels) {
    if (channel == nullptr || channel->RawData.Y.empty())
      continue;
    // This has to come first, as the next two lines use the file name both for the list and for
    // the path to write.
    channel->Model.NameChannelFileForSaving();
    content.ChannelFiles.append(channel->Model.ChannelFileName);
    // The call stands to the left of the && on purpose: with the operands swapped, one failure
    // would skip the saving of every later channel.
    channelsSaved = channel->Save(Environment.ChannelPath + channel->Model.ChannelFileName) && channelsSaved;
  }
  const kr::FileResult result =
      kr::ReplaceFileSafely(QFile::encodeName(path).toStdString(), WritePlotDataFile(content), kr::Sync::Durable,
                            QFile::encodeName(PlotBackupFileName(path)).toStdString());
  // The channel files written above stay on disk when this fails, and PlotModified is left as it
  // was.
  if (!result.ok()) {
    if (Logger)
      Logger->Error(QStringLiteral("Can't save plot file %1: %2").arg(path, QString::fromStdString(result.reason)));
    UiServices::Current().MessageBox(
        QStringLiteral("Can't save plot file %1: %2").arg(path, QString::fromStdString(result.reason)),
        QStringLiteral("Save Plot"), UiServices::mkError, UiServices::mbOK);
    return false;
  }
  // A channel that could not be written has told the user; the plot stays
  // modified until it is saved whole.
  if (channelsSaved)
    PlotModified = false;
  return channelsSaved;
}

// Each value is optional, and one missing from the file leaves the window's present setting.
// Colours go through the panel's handlers rather than straight into the members, which is why
// their order against the sliders matters.
void TFormPlot::applyAppearance(const PlotFileContent& c) {
  TPlotGridsPanel& g = *Grids;
  // Every colour before its brightness: a colour's handler puts its slider
  // at the maximum.
  if (c.MajorGridColor)
    AdvOfficeColorSelectorMajorGridSelectColor(*c.MajorGridColor);
  if (c.MinorGridColor)
    AdvOfficeColorSelectorMinorGridSelectColor(*c.MinorGridColor);
  // A style number outside the enumeration is skipped like a missing one.
  for (auto [style, major, selector] : {std::tuple{c.MajorGridStyle, true, g.AdvOfficePenStyleSelectorMajorGrid},
                                        std::tuple{c.MinorGridStyle, false, g.AdvOfficePenStyleSelectorMinorGrid}})
    if (style && knownLineStyle(*style)) {
      // The plot's grid and the selector's button are set by separate calls; leaving one out would
      // let the panel show another style than the plot.
      applyGridStyle(major, static_cast<kr::PlotLineStyle>(*style));
      SetStyleButtonStyle(selector, static_cast<kr::PlotLineStyle>(*style));
    }
  for (auto [shown, box] :
       {std::pair{c.MajorGridX, g.HTMLCheckBoxDisplayXMajor}, std::pair{c.MajorGridY, g.HTMLCheckBoxDisplayYMajor},
        std::pair{c.MinorGridX, g.HTMLCheckBoxDisplayXMinor}, std::pair{c.MinorGridY, g.HTMLCheckBoxDisplayYMinor},
        std::pair{c.AxisX, g.HTMLCheckBoxDisplayXAxis}, std::pair{c.AxisY, g.HTMLCheckBoxDisplayYAxis},
        std::pair{c.GradientDisplayed, g.HTMLCheckBoxShowBackgroundGradient}})
    if (shown)
      box->setChecked(*shown);
  if (c.AxisColor)
    AdvOfficeColorSelectorAxisSelectColor(*c.AxisColor);
  if (c.BackgroundStartColor)
    AdvOfficeColorSelectorBackgroundStartSelectColor(*c.BackgroundStartColor);
  if (c.BackgroundStopColor)
    AdvOfficeColorSelectorBackgroundStopSelectColor(*c.BackgroundStopColor);
  // The sliders come after all four colour handlers above. QSlider itself bounds a position
  // outside its range.
  for (auto [position, slider] :
       {std::pair{c.MajorGridBrightness, g.VrSliderMajorGrid}, std::pair{c.MinorGridBrightness, g.VrSliderMinorGrid},
        std::pair{c.AxisBrightness, g.VrSliderAxis}, std::pair{c.BackgroundBrightness, g.VrSliderBackground}})
    if (position)
      slider->setValue(*position);
  // An index beyond the list would leave the combo box with no selection. The handler is called
  // directly, so the gradient is applied even if the index was already the current one.
  if (c.GradientStyle && *c.GradientStyle >= 0 && *c.GradientStyle < g.AdvOfficeComboBoxGradients->count()) {
    g.AdvOfficeComboBoxGradients->setCurrentIndex(*c.GradientStyle);
    AdvOfficeComboBoxGradientsChange();
  }
}

// With the FFT form present, the values go through its controls and setters, so the form shows
// what was loaded. Without it they are written straight into the shared settings, and value_or
// keeps the present value where the file has none.
void TFormPlot::applyFFTSettings(const PlotFileContent& c) {
  TFormFFTControls* form = fftControlsForm();
  TFFTControlSettings& fft = *PlotContext.FFTControls;
  if (form == nullptr) {
    fft.WindowIndex = c.FFTWindow.value_or(fft.WindowIndex);
    fft.XAxisFrequency = c.XAxisFrequency.value_or(fft.XAxisFrequency);
    fft.IgnoreExclusionMasks = c.IgnoreExclusionMasks.value_or(fft.IgnoreExclusionMasks);
    return;
  }
  if (c.FFTWindow)
    form->SelectWindow(*c.FFTWindow);
  for (auto [bins, edit] :
       {std::pair{c.DCBins, form->AdvSpinEditDCBins}, std::pair{c.FundamentalBins, form->AdvSpinEditFundamentalBins},
        std::pair{c.HarmonicBins, form->AdvSpinEditHarmonicBins}})
    if (bins)
      edit->setValue(*bins);
  // The file's count starts at 1, so a count of 5 selects index 4. A count of 0, or one above the
  // number of entries, is ignored.
  if (c.HarmonicCount && *c.HarmonicCount >= 1 && *c.HarmonicCount <= form->AdvOfficeComboBoxHarmonicCount->count()) {
    form->AdvOfficeComboBoxHarmonicCount->setCurrentIndex(*c.HarmonicCount - 1);
    form->AdvOfficeComboBoxHarmonicCountChange();
  }
  if (c.XAxisFrequency)
    form->SetXAxisFrequency(*c.XAxisFrequency);
  if (c.dBFS)
    form->SetdBUnits(*c.dBFS ? 1 : 0);
  if (c.IgnoreExclusionMasks)
    form->SetIgnoreExclusionMasks(*c.IgnoreExclusionMasks);
  if (c.DisplayACPR)
    form->SetDisplayACPR(*c.DisplayACPR);
  if (c.DisplayHarmonicLabels)
    form->SetDisplayHarmonics(*c.DisplayHarmonicLabels);
  if (c.DisplayNoise)
    form->SetDisplayNoise(*c.DisplayNoise);
}

// Fills the channels from the front, and moves to the next place only after a successful load. If
// the second of three files is missing, the first goes to place 0 and the third to place 1.
void TFormPlot::loadChannelFiles(const QStringList& names, const QString& plotFile) {
  std::size_t filled = 0;
  // Surplus names are reported once, however many there are.
  bool tooManyLogged = false;
  for (const QString& name : names) {
    if (filled >= Channels.size()) {
      if (Logger && !tooManyLogged)
        Logger->Error(QStringLiteral("Too many channels defined in plot file %1").arg(plotFile));
      tooManyLogged = true;
      continue;
    }
    // A name from the file is a plain file name inside the channel folder.
    const QString path = Environment.ChannelPath + name;
    // A name with a folder part, such as ../x, differs from its own file name and is refused along
    // with files that do not exist.
    if (QFileInfo(name).fileName() != name || !QFileInfo::exists(path)) {
      if (Logger)
        Logger->Error(QStringLiteral("Can't open channel file: %1").arg(path));
      continue;
    }
    TFormPlotChannel* channel = Channels[filled];
    // A place whose load fails has already been emptied, and it is offered to the next name.
    channel->Clear();
    if (channel->Load(path))
      ++filled;
  }
}

// Adds to the annotations already there. The null channel makes them the plot's own, which is what
// plotFileContent looks for when the plot is saved again.
void TFormPlot::addFileAnnotations(const std::vector<PlotFileAnnotation>& annotations) {
  for (const PlotFileAnnotation& file : annotations) {
    AnnotationInfo* info =
        CreateAnnotationInfoObject(*Plot, nullptr, MajorGridColor, kr::PlotReference::DataView, Annotations, QString());
    kr::PlotAnnotation& annotation = *info->Annotation;
    annotation.SetName(QStringLiteral("Annotation %1").arg(Plot->AnnotationCount()));
    annotation.SetLayer(121);
    annotation.SetStyle(AnnotationStyleFromCode(file.Style));
    annotation.SetText(file.Text);
    annotation.SetPosition(file.X, file.Y);
  }
}

// An unknown type leaves the window in the type it shows: a window of no type
// would offer no working commands.
void TFormPlot::applyLoadedMode(int mode, const PlotFileContent& c) {
  // The valid types are 1 to 6. The check must precede the reset of PlotType below, or a bad
  // number would leave the window with type 0.
  if (mode < 1 || mode > 6) {
    if (Logger)
      Logger->Error("Unknown PlotType");
    return;
  }
  // The loaded type is entered even when the window shows it already, so the
  // channels' displays are rebuilt from the loaded data.
  PlotType = 0;
  ExecuteModeAction(mode);
  // Type 2 is fitted to its data instead, and the early return keeps the saved spans from undoing
  // that.
  if (mode == 2) {
    ActionResetYAxisZoomExecute();
    ActionXAxisZoomToFitExecute();
    return;
  }
  // Entering the type took the type's last ranges: the saved view wins.
  if (c.XAxisSpan)
    Plot->XAxis().SetSpan(*c.XAxisSpan);
  if (c.YAxisSpan)
    Plot->YAxis().SetSpan(*c.YAxisSpan);
}

// Checks the file before touching the window, then applies the content with plot updates held, and
// enters the saved plot type last. It does not empty the window first; ActionLoadPlotExecute does
// that. The result is false as well when the content was read incompletely, although what could be
// read has been applied.
bool TFormPlot::Load(const QString& fileName) {
  const TMethodLog log(Logger, "Load");
  if (!QFileInfo::exists(fileName)) {
    if (Logger)
      Logger->Error(QStringLiteral("Can't find plot file: %1").arg(fileName));
    return false;
  }
  if (Logger)
    Logger->Info(QStringLiteral("Loading from: %1").arg(fileName));
  if (TDataFileKeys::GetDataFileType(fileName, dftPlot, true) != dftPlot) {
    if (Logger)
      Logger->Error(QStringLiteral("%1 does not appear to be a valid plot file.").arg(fileName));
    return false;
  }
  // Declared outside the block because the plot type is entered only after updates have resumed.
  PlotFileRead read;
  {
    const TSetCursor busy;
    // Each way out of this block needs its own EndUpdate, as the early return below shows.
    Plot->BeginUpdate();
    const QFileInfo info(fileName);
    PlotFileName = info.fileName();
    Environment.PlotPath = info.path() + QLatin1Char('/');
    emit AppSession.plotFolderChosen(Environment.PlotPath);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
      if (Logger)
        Logger->Error(QStringLiteral("Can't open plot file: %1").arg(fileName));
      Plot->EndUpdate();
      return false;
    }
    QStringList errors;
    // Reading errors are logged and do not stop the load; Complete decides further down whether
    // the type is entered.
    read = ReadPlotDataFile(file.readAll(), errors);
    for (const QString& error : errors)
      if (Logger)
        Logger->Error(error);
    const PlotFileContent& c = read.Content;
    if (c.Name && !c.Name->isEmpty())
      PlotName = *c.Name;
    if (c.DataType) {
      PlotInfo->DataType = *c.DataType;
      SetPlotDataType();
    }
    applyAppearance(c);
    DefaultXAxisSpan = c.DefaultXAxisSpan.value_or(DefaultXAxisSpan);
    DefaultYAxisSpan = c.DefaultYAxisSpan.value_or(DefaultYAxisSpan);
    applyFFTSettings(c);
    if (!c.ImageName.isEmpty())
      PlotImageName = c.ImageName;
    Comment = c.Comment;
    loadChannelFiles(c.ChannelFiles, fileName);
    // Set here for the loaded channels, and again in applyLoadedMode, because entering a type
    // changes the ranges.
    if (c.XAxisSpan)
      Plot->XAxis().SetSpan(*c.XAxisSpan);
    if (c.YAxisSpan)
      Plot->YAxis().SetSpan(*c.YAxisSpan);
    addFileAnnotations(c.Annotations);
    Plot->EndUpdate();
  }
  if (read.Complete) {
    // A file that names no type opens as type 1. The modified flag is cleared after the type is
    // entered, so that nothing done on the way leaves it set.
    applyLoadedMode(read.Content.PlotType.value_or(1), read.Content);
    PlotModified = false;
    LoadedFromFile = true;
  }
  updateCaption();
  // The slider takes the shown part of the default span: 256 out of 1024 gives 0.25. The test also
  // keeps a zero span out of the division.
  if (DefaultXAxisSpan > 0.0)
    SetXAxisZoomSliderPosition(Plot->XAxis().Span() / DefaultXAxisSpan);
  return read.Complete;
}
