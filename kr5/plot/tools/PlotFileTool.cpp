/*
 * Saves a plot as a plot file plus one file per channel, loads it back, and exports the plot's
 * image. Saving gathers the window's state into a PlotFileContent, has the channels write their
 * files, then writes the plot file that lists them. Loading fills the same structure from the file
 * and replays it through the appearance, zoom and FFT controls, fills the channels, and enters the
 * saved plot type last. The menu commands put dialogs around this and announce the chosen folders
 * to the session. Comment and PlotImageName persist between commands and travel with the plot
 * file.
 */
#include "kr5/plot/tools/PlotFileTool.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channels/TFormInfoEdit.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/RichText.h"
#include "kr5/core/Session.h"
#include "kr5/core/TDataFileKeys.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/UserFile.h"
#include "kr5/core/Utility.h"
#include "kr5/core/plot/PlotUtility.h"
#include "kr5/plot/AnnotationStyleCode.h"
#include "kr5/plot/PlotDataFile.h"
#include "kr5/plot/TFormOpenPlotDialog.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/plot/TPlotGridsPanel.h"
#include "kr5/plot/tools/PlotAppearanceTool.h"
#include "kr5/plot/tools/PlotZoomTool.h"
#include "kr5/readouts/TFFTViewControls.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "platform/plot/PlotSurface.h"
#include "platform/sys/SafeFileWrite.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>

namespace {

// A style from a file is a plain number, so it is tested before the cast to the enum. The test
// relies on Solid being the lowest value and None the highest.
bool knownLineStyle(int style) {
  return style >= static_cast<int>(kr::PlotLineStyle::Solid) && style <= static_cast<int>(kr::PlotLineStyle::None);
}

} // namespace

// Handles Ctrl with I, L or S; further modifiers held along with Ctrl make no difference. Other
// keys pass through unchanged.
void PlotFileTool::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  if (!(shift & Qt::ControlModifier))
    return;
  // A key runs its command only while the command is enabled: an empty plot
  // has no image and nothing to save.
  const char* command = key == Qt::Key_I   ? "ActionSaveImagePNG"
                        : key == Qt::Key_L ? "ActionLoadPlot"
                        : key == Qt::Key_S ? "ActionSavePlot"
                                           : nullptr;
  if (command == nullptr)
    return;
  if (QAction* action = window_.Action(command); action->isEnabled())
    action->trigger();
  // Cleared for all three keys, whether or not the command was enabled, so the caller gets 0 back
  // in either case.
  key = 0;
}

// Loading is left out of the list because it needs no points in the plot.
void PlotFileTool::DataChanged(bool hasPoints) {
  for (const char* command :
       {"ActionSavePlot", "ActionSaveImageEMF", "ActionSaveImageJPG", "ActionSaveImagePNG", "ActionSaveImageBitmap"})
    window_.Action(command)->setEnabled(hasPoints);
  window_.Menu("PopupMenuSaveImage")->setEnabled(hasPoints);
}

// Swaps whatever follows the last dot for the plot extension, or adds the extension if there is no
// dot: run.1.txt keeps run.1 as its base. QFileInfo reports "." as the folder of a bare name, so
// that case is picked out to keep a bare name bare, while a name written with ./ keeps its folder.
QString PlotFileTool::PlotDataFileName(const QString& fileName) {
  const QFileInfo info(fileName);
  const QString folder = info.path() == QStringLiteral(".") && !fileName.startsWith(QStringLiteral("./"))
                             ? QString()
                             : info.path() + QLatin1Char('/');
  return folder + info.completeBaseName() + QString::fromLatin1(TDataFileKeys::PlotDataExtension);
}

// Puts the name through PlotDataFileName first, so any extension may be passed in. The backup mark
// goes before the plot extension, which therefore still ends the name. A bare name comes back with
// ./ in front.
QString PlotFileTool::PlotBackupFileName(const QString& fileName) {
  const QFileInfo info(PlotDataFileName(fileName));
  return info.path() + QLatin1Char('/') + info.completeBaseName() +
         QString::fromLatin1(TDataFileKeys::BackupExtension) + QString::fromLatin1(TDataFileKeys::PlotDataExtension);
}

// Null when the window has no readouts or they are of another type, so callers must test the
// result.
TFormFFTControls* PlotFileTool::fftControlsForm() const {
  const auto* forms = dynamic_cast<const TPlotReadoutForms*>(window_.Readouts.get());
  return forms ? forms->FFTControls : nullptr;
}

// Takes a snapshot of the window without changing it. Colours come from the appearance tool,
// visibility and brightness from the panel's controls, and line styles from the surface. The
// channel file list stays empty here; Save fills it as it names the files.
PlotFileContent PlotFileTool::plotFileContent() const {
  PlotFileContent c;
  const PlotAppearanceTool& look = window_.Appearance();
  const TPlotGridsPanel& g = *look.Grids;
  c.Name = window_.PlotName;
  c.DataType = window_.PlotInfo->DataType;
  c.PlotType = window_.PlotType;
  c.MajorGridColor = look.MajorGridColor;
  c.MinorGridColor = look.MinorGridColor;
  // The X grid's style is saved for X and Y together, since applyGridStyle sets one style for the
  // major grids and one for the minor.
  c.MajorGridStyle = static_cast<int>(surface_.Grid(kr::PlotGridKind::MajorX).Style);
  c.MinorGridStyle = static_cast<int>(surface_.Grid(kr::PlotGridKind::MinorX).Style);
  c.MajorGridX = g.HTMLCheckBoxDisplayXMajor->isChecked();
  c.MajorGridY = g.HTMLCheckBoxDisplayYMajor->isChecked();
  c.MinorGridX = g.HTMLCheckBoxDisplayXMinor->isChecked();
  c.MinorGridY = g.HTMLCheckBoxDisplayYMinor->isChecked();
  c.MajorGridBrightness = g.VrSliderMajorGrid->value();
  c.MinorGridBrightness = g.VrSliderMinorGrid->value();
  c.AxisColor = look.AxisColor;
  c.AxisX = g.HTMLCheckBoxDisplayXAxis->isChecked();
  c.AxisY = g.HTMLCheckBoxDisplayYAxis->isChecked();
  c.AxisBrightness = g.VrSliderAxis->value();
  c.BackgroundStartColor = look.BackgroundStartColor;
  c.BackgroundStopColor = look.BackgroundStopColor;
  c.BackgroundBrightness = g.VrSliderBackground->value();
  c.GradientDisplayed = g.HTMLCheckBoxShowBackgroundGradient->isChecked();
  c.GradientStyle = g.AdvOfficeComboBoxGradients->currentIndex();
  c.DefaultXAxisSpan = window_.Zoom().DefaultXAxisSpan;
  c.DefaultYAxisSpan = window_.Zoom().DefaultYAxisSpan;
  const TFFTControlSettings& fft = *window_.PlotContext.FFTControls;
  c.FFTWindow = fft.WindowIndex;
  c.DCBins = fft.DCBins;
  c.FundamentalBins = fft.FundamentalBins;
  c.HarmonicBins = fft.HarmonicBins;
  // The settings hold an index from 0 and the file holds the count itself: index 4 is saved as 5.
  c.HarmonicCount = fft.HarmonicCountIndex + 1;
  c.XAxisFrequency = fft.XAxisFrequency;
  // The unit comes from the window's services rather than the FFT settings. Loading turns the flag
  // back into 1 or 0 for SetdBUnits.
  c.dBFS = window_.Services().GetdBUnits() == 1;
  c.IgnoreExclusionMasks = fft.IgnoreExclusionMasks;
  // These three are read from the form's check boxes. Without the form they stay unset, and a
  // later load then leaves the display options alone.
  if (const TFormFFTControls* form = fftControlsForm()) {
    c.DisplayACPR = form->View->HTMLCheckBoxACPR->isChecked();
    c.DisplayHarmonicLabels = form->View->HTMLCheckBoxHarmonicLabels->isChecked();
    c.DisplayNoise = form->View->HTMLCheckBoxNoise->isChecked();
  }
  c.ImageName = PlotImageName;
  // With no channels the spans stay unset, so loading the file later does not impose a view.
  if (!window_.Channels.empty()) {
    c.XAxisSpan = surface_.XAxis().Span();
    c.YAxisSpan = surface_.YAxis().Span();
  }
  // Keeps annotations that belong to the plot as a whole and carry a user annotation's name; one
  // tied to a channel is not listed in the plot file.
  for (const AnnotationInfo* info : window_.Annotations)
    if (info->Channel == nullptr && IsUserAnnotation(info->Annotation->Name()))
      c.Annotations.push_back({AnnotationStyleCode(info->Annotation->Style()), info->Annotation->Text(),
                               info->Annotation->X(), info->Annotation->Y()});
  c.Comment = Comment;
  return c;
}

// Returns true only when the plot file and each channel file it tried were written. Missing
// channels and channels without samples are passed over and do not count as failures.
bool PlotFileTool::Save(const QString& fileName) {
  const TMethodLog log(logger_, "Save");
  const QString path = PlotDataFileName(fileName);
  if (logger_)
    logger_->Info(QStringLiteral("Saving to: ") + path);
  PlotFileContent content = plotFileContent();
  // The plot lists its channels by their files: every channel that holds
  // samples writes its own first.
  bool channelsSaved = true;
  for (TFormPlotChannel* channel : window_.Channels) {
    if (channel == nullptr || channel->RawData.Y.empty())
      continue;
    // The file must have its name before the next two lines, so that the list in the plot file and
    // the path written to agree.
    channel->Model.NameChannelFileForSaving();
    content.ChannelFiles.append(channel->Model.ChannelFileName);
    // The call stands to the left of && so that it runs even after an earlier channel failed. The
    // other way round, the first failure would leave the remaining channels unsaved.
    channelsSaved = channel->Save(window_.Environment.ChannelPath + channel->Model.ChannelFileName) && channelsSaved;
  }
  const kr::FileResult result =
      kr::ReplaceFileSafely(QFile::encodeName(path).toStdString(), WritePlotDataFile(content), kr::Sync::Durable,
                            QFile::encodeName(PlotBackupFileName(path)).toStdString());
  // On failure the channel files already written stay where they are, and PlotModified keeps its
  // value.
  if (!result.ok()) {
    if (logger_)
      logger_->Error(QStringLiteral("Can't save plot file %1: %2").arg(path, QString::fromStdString(result.reason)));
    UiServices::Current().MessageBox(
        QStringLiteral("Can't save plot file %1: %2").arg(path, QString::fromStdString(result.reason)),
        QStringLiteral("Save Plot"), UiServices::mkError, UiServices::mbOK);
    return false;
  }
  // A channel that could not be written has told the user; the plot stays
  // modified until it is saved whole.
  if (channelsSaved)
    window_.PlotModified = false;
  return channelsSaved;
}

// Works through the appearance tool and the panel's controls, the same places plotFileContent
// reads from, so a loaded plot can be saved again with the same values. Each setting is optional,
// and one the file lacks leaves the window's present value.
void PlotFileTool::applyAppearance(const PlotFileContent& c) {
  PlotAppearanceTool& look = window_.Appearance();
  TPlotGridsPanel& g = *look.Grids;
  // Every colour before its brightness: a colour's handler puts its slider
  // at the maximum.
  if (c.MajorGridColor)
    look.AdvOfficeColorSelectorMajorGridSelectColor(*c.MajorGridColor);
  if (c.MinorGridColor)
    look.AdvOfficeColorSelectorMinorGridSelectColor(*c.MinorGridColor);
  for (auto [style, major, selector] : {std::tuple{c.MajorGridStyle, true, g.AdvOfficePenStyleSelectorMajorGrid},
                                        std::tuple{c.MinorGridStyle, false, g.AdvOfficePenStyleSelectorMinorGrid}})
    if (style && knownLineStyle(*style)) {
      // The grids and the selector on the panel are set by separate calls, both from the same
      // checked value.
      look.applyGridStyle(major, static_cast<kr::PlotLineStyle>(*style));
      look.SetStyleButtonStyle(selector, static_cast<kr::PlotLineStyle>(*style));
    }
  // An empty flag differs from a saved false: empty leaves the box as it is, false unchecks it.
  for (auto [shown, box] :
       {std::pair{c.MajorGridX, g.HTMLCheckBoxDisplayXMajor}, std::pair{c.MajorGridY, g.HTMLCheckBoxDisplayYMajor},
        std::pair{c.MinorGridX, g.HTMLCheckBoxDisplayXMinor}, std::pair{c.MinorGridY, g.HTMLCheckBoxDisplayYMinor},
        std::pair{c.AxisX, g.HTMLCheckBoxDisplayXAxis}, std::pair{c.AxisY, g.HTMLCheckBoxDisplayYAxis},
        std::pair{c.GradientDisplayed, g.HTMLCheckBoxShowBackgroundGradient}})
    if (shown)
      box->setChecked(*shown);
  if (c.AxisColor)
    look.AdvOfficeColorSelectorAxisSelectColor(*c.AxisColor);
  if (c.BackgroundStartColor)
    look.AdvOfficeColorSelectorBackgroundStartSelectColor(*c.BackgroundStartColor);
  if (c.BackgroundStopColor)
    look.AdvOfficeColorSelectorBackgroundStopSelectColor(*c.BackgroundStopColor);
  for (auto [position, slider] :
       {std::pair{c.MajorGridBrightness, g.VrSliderMajorGrid}, std::pair{c.MinorGridBrightness, g.VrSliderMinorGrid},
        std::pair{c.AxisBrightness, g.VrSliderAxis}, std::pair{c.BackgroundBrightness, g.VrSliderBackground}})
    if (position)
      slider->setValue(*position);
  // Accepts an index from 0 to one less than the number of entries. The handler is called
  // explicitly because Qt signals no change when the index is already the current one.
  if (c.GradientStyle && *c.GradientStyle >= 0 && *c.GradientStyle < g.AdvOfficeComboBoxGradients->count()) {
    g.AdvOfficeComboBoxGradients->setCurrentIndex(*c.GradientStyle);
    look.AdvOfficeComboBoxGradientsChange();
  }
}

// With the controls form present, settings go through its setters. Without it, only the window
// function, the frequency and the exclusion flag are written straight to the shared settings, and
// the file's other FFT values are not applied.
void PlotFileTool::applyFFTSettings(const PlotFileContent& c) {
  TFormFFTControls* form = fftControlsForm();
  TFFTControlSettings& fft = *window_.PlotContext.FFTControls;
  if (form == nullptr) {
    // A value missing from the file falls back to the present one, so the assignment then changes
    // nothing.
    fft.WindowIndex = c.FFTWindow.value_or(fft.WindowIndex);
    fft.XAxisFrequency = c.XAxisFrequency.value_or(fft.XAxisFrequency);
    fft.IgnoreExclusionMasks = c.IgnoreExclusionMasks.value_or(fft.IgnoreExclusionMasks);
    return;
  }
  if (c.FFTWindow)
    form->SelectWindow(*c.FFTWindow);
  // The plot's channels analyse with the file's bins and count from their
  // first block on, not after the controls' time-out.
  form->SetBinsToOmit(c.DCBins.value_or(fft.DCBins), c.FundamentalBins.value_or(fft.FundamentalBins),
                      c.HarmonicBins.value_or(fft.HarmonicBins));
  // The count starts at 1, so a list of five entries accepts 1 to 5. A file asking for 0 or 6
  // leaves the present count.
  if (c.HarmonicCount && *c.HarmonicCount >= 1 && *c.HarmonicCount <= form->AdvOfficeComboBoxHarmonicCount->count())
    form->SetHarmonicCount(*c.HarmonicCount);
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

// Fills the window's channels in list order. The position moves on only after a successful load,
// so a bad file leaves no gap: if the second of three names fails, the third goes into
// Channels[1].
void PlotFileTool::loadChannelFiles(const QStringList& names, const QString& plotFile) {
  std::size_t filled = 0;
  bool tooManyLogged = false;
  for (const QString& name : names) {
    // Names beyond the last channel are passed over, and the flag keeps the log to one message
    // however many there are.
    if (filled >= window_.Channels.size()) {
      if (logger_ && !tooManyLogged)
        logger_->Error(QStringLiteral("Too many channels defined in plot file %1").arg(plotFile));
      tooManyLogged = true;
      continue;
    }
    // A name from the file is a plain file name inside the channel folder.
    const QString path = window_.Environment.ChannelPath + name;
    // fileName() drops any folder part: "../a" comes back as "a", differs from the name given and
    // is refused.
    if (QFileInfo(name).fileName() != name || !QFileInfo::exists(path)) {
      if (logger_)
        logger_->Error(QStringLiteral("Can't open channel file: %1").arg(path));
      continue;
    }
    TFormPlotChannel* channel = window_.Channels[filled];
    // Emptied before the load. If the load fails, the next usable file clears and takes this same
    // channel.
    channel->Clear();
    if (channel->Load(path))
      ++filled;
  }
}

// Adds to the annotations already in the window and does not replace them.
void PlotFileTool::addFileAnnotations(const std::vector<PlotFileAnnotation>& annotations) {
  for (const PlotFileAnnotation& file : annotations) {
    AnnotationInfo* info = CreateAnnotationInfoObject(surface_, nullptr, window_.Appearance().MajorGridColor,
                                                      kr::PlotReference::DataView, window_.Annotations, QString());
    kr::PlotAnnotation& annotation = *info->Annotation;
    // The file stores no names, so each annotation gets a new one, numbered from the surface's
    // annotation count. Its form matters: plotFileContent saves only annotations whose names pass
    // IsUserAnnotation.
    annotation.SetName(QStringLiteral("Annotation %1").arg(surface_.AnnotationCount()));
    annotation.SetLayer(121);
    annotation.SetStyle(AnnotationStyleFromCode(file.Style));
    annotation.SetText(file.Text);
    annotation.SetPosition(file.X, file.Y);
  }
}

// An unknown type leaves the window in the type it shows: a window of no type
// would offer no working commands.
void PlotFileTool::applyLoadedMode(int mode, const PlotFileContent& c) {
  if (FindPlotType(mode) == nullptr) {
    if (logger_)
      logger_->Error("Unknown PlotType");
    return;
  }
  // The loaded type is entered even when the window shows it already, so the
  // channels' displays are rebuilt from the loaded data.
  window_.PlotType = 0;
  window_.ExecuteModeAction(mode);
  // An FFT plot does not take the file's spans: its Y axis goes back to the reset zoom and its X
  // axis is fitted.
  if (mode == kFFTPlot) {
    window_.Zoom().ActionResetYAxisZoomExecute();
    window_.Zoom().ActionXAxisZoomToFitExecute();
    return;
  }
  // Entering the type took the type's last ranges: the saved view wins.
  if (c.XAxisSpan)
    surface_.XAxis().SetSpan(*c.XAxisSpan);
  if (c.YAxisSpan)
    surface_.YAxis().SetSpan(*c.YAxisSpan);
}

// Returns true only when the file was read whole. A file that is missing, of the wrong type or
// unreadable is turned away before the window changes. After that, whatever could be read is
// applied even if the file is incomplete, but then the plot type is not entered, and PlotModified
// and LoadedFromFile are not set here.
bool PlotFileTool::Load(const QString& fileName) {
  const TMethodLog log(logger_, "Load");
  if (!QFileInfo::exists(fileName)) {
    if (logger_)
      logger_->Error(QStringLiteral("Can't find plot file: %1").arg(fileName));
    return false;
  }
  if (logger_)
    logger_->Info(QStringLiteral("Loading from: %1").arg(fileName));
  if (TDataFileKeys::GetDataFileType(fileName, dftPlot, true) != dftPlot) {
    if (logger_)
      logger_->Error(QStringLiteral("%1 does not appear to be a valid plot file.").arg(fileName));
    return false;
  }
  QByteArray bytes;
  QString refusal;
  // The size limit bounds what is read into memory. The reason for a refusal is shown to the user,
  // while the log names the file.
  if (!kr::readUserFile(fileName, kMaxPlotFileBytes, bytes, refusal)) {
    if (logger_)
      logger_->Error(QStringLiteral("Can't open plot file: %1").arg(fileName));
    UiServices::Current().MessageBox(refusal, QString(), UiServices::mkError, UiServices::mbOK);
    return false;
  }
  // Declared outside the block because the result is still needed after the surface's update has
  // ended.
  PlotFileRead read;
  {
    const TSetCursor busy;
    // Paired with EndUpdate at the foot of the block, so a return added in between would leave the
    // update open.
    surface_.BeginUpdate();
    const QFileInfo info(fileName);
    window_.PlotFileName = info.fileName();
    window_.Environment.PlotPath = info.path() + QLatin1Char('/');
    emit window_.AppSession().plotFolderChosen(window_.Environment.PlotPath);
    QStringList errors;
    read = ReadPlotDataFile(bytes, errors);
    for (const QString& error : errors)
      if (logger_)
        logger_->Error(error);
    const PlotFileContent& c = read.Content;
    // An empty name counts as no name, and the window keeps the one it has.
    if (c.Name && !c.Name->isEmpty())
      window_.PlotName = *c.Name;
    if (c.DataType) {
      window_.PlotInfo->DataType = *c.DataType;
      window_.SetPlotDataType();
    }
    applyAppearance(c);
    PlotZoomTool& zoom = window_.Zoom();
    zoom.DefaultXAxisSpan = c.DefaultXAxisSpan.value_or(zoom.DefaultXAxisSpan);
    zoom.DefaultYAxisSpan = c.DefaultYAxisSpan.value_or(zoom.DefaultYAxisSpan);
    applyFFTSettings(c);
    if (!c.ImageName.isEmpty())
      PlotImageName = c.ImageName;
    // Replaced even by an empty comment, unlike the image name above, so an earlier plot's comment
    // is not saved with this one.
    Comment = c.Comment;
    // Follows the FFT settings, so the file's bins and window function are in place before any
    // channel data arrives.
    loadChannelFiles(c.ChannelFiles, fileName);
    // For an incomplete file this is the only place the spans are set. For a complete one
    // applyLoadedMode sets them again, unless the plot is an FFT, because entering the type
    // changes the ranges.
    if (c.XAxisSpan)
      surface_.XAxis().SetSpan(*c.XAxisSpan);
    if (c.YAxisSpan)
      surface_.YAxis().SetSpan(*c.YAxisSpan);
    addFileAnnotations(c.Annotations);
    surface_.EndUpdate();
  }
  if (read.Complete) {
    // A file that names no type is treated as type 1.
    applyLoadedMode(read.Content.PlotType.value_or(1), read.Content);
    // Cleared after the type is entered, so that changes marked by the steps above do not leave a
    // freshly loaded plot modified.
    window_.PlotModified = false;
    window_.LoadedFromFile = true;
  }
  window_.UpdateCaption();
  // The slider takes the shown span as a share of the default: 2.5 out of a default of 10 gives
  // 0.25. The test on the default also prevents a division by zero.
  if (PlotZoomTool& zoom = window_.Zoom(); zoom.DefaultXAxisSpan > 0.0)
    zoom.SetXAxisZoomSliderPosition(surface_.XAxis().Span() / zoom.DefaultXAxisSpan);
  return read.Complete;
}

// Borrows the info editor as the plot's save dialog and hides its sampling controls. A cancel
// changes nothing. On acceptance the name, comment and folder are stored before Save runs, so they
// stay even if writing fails.
void PlotFileTool::ActionSavePlotExecute() {
  const TMethodLog log(logger_, "ActionSavePlotExecute");
  TFormInfoEdit editor(nullptr, true, window_.Environment.DataFolder);
  if (!Comment.isEmpty())
    PutRichText(*editor.RichEdit->document(), Comment, QStringLiteral(" "));
  editor.setWindowTitle(QStringLiteral("Save Plot Data"));
  editor.SetNameField(window_.PlotName, QStringLiteral("Plot Name"),
                      QStringLiteral("Edit the descriptive name of the plot"));
  editor.SetDataFileField(window_.Environment.PlotPath + window_.PlotFileName, QStringLiteral("Plot Data File Name"),
                          QStringLiteral("Enter the name of the plot file to which to save"));
  editor.AdvGlowButtonSave->setToolTip(QStringLiteral("Save the plot data file"));
  editor.AdvGlowButtonCancel->setToolTip(QStringLiteral("Don't save the plot data file"));
  editor.AdvGlowButtonSelectFile->setToolTip(QStringLiteral("Click to browse for a plot data file"));
  editor.SaveDialogTitle = QStringLiteral("Select Plot File to Save");
  editor.SaveDialogFilter =
      QStringLiteral("Plot Files | *%1").arg(QString::fromLatin1(TDataFileKeys::PlotDataExtension));
  editor.ShowSampleWidthControls(false);
  editor.LabelSamplingRate->hide();
  editor.AdvEditSamplingRate->hide();
  editor.LabelSamplingRateUnits->hide();
  editor.DefaultFolder = QStringLiteral("PlotData/");
  if (UiServices::Current().ShowModal(editor) != QDialog::Accepted)
    return;
  window_.PlotName = editor.AdvEditName->text();
  // The comment is kept as a list of lines. Blank lines are dropped, so two paragraphs with an
  // empty line between them become two entries.
  Comment = GetRichText(*editor.RichEdit->document()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The plot is kept under the plot-file extension: the open dialog lists
  // no other file.
  const QFileInfo file(PlotDataFileName(editor.AdvEditDataFile->text()));
  // Set before Save, whose path is put together from these two fields.
  window_.PlotFileName = file.fileName();
  window_.Environment.PlotPath = file.path() + QLatin1Char('/');
  emit window_.AppSession().plotFolderChosen(window_.Environment.PlotPath);
  window_.UpdateCaption();
  Save(window_.Environment.PlotPath + window_.PlotFileName);
}

void PlotFileTool::ActionLoadPlotExecute() {
  const TMethodLog log(logger_, "ActionLoadPlotExecute");
  TFormOpenPlotDialog dialog(nullptr, window_.Environment);
  if (UiServices::Current().ShowModal(dialog) != QDialog::Accepted)
    return;
  emit window_.AppSession().plotFolderChosen(dialog.PlotPath());
  // Done only once a file has been chosen, so a cancel keeps the present plot, and before Load,
  // which would otherwise add its annotations to the old ones.
  window_.ClearPlot();
  Load(dialog.SelectedPlotFile);
}

// Common path of the four image commands. The extension is given with its dot, and the filter is a
// list of name filters separated by bars.
void PlotFileTool::exportImage(kr::PlotImageFormat format, const char* extension, const char* title,
                               const char* filter) {
  const QString ext = QString::fromLatin1(extension);
  // Reuses the last image's name with the new extension: after scope.png, a JPG export suggests
  // scope.jpg. With no earlier name the plot's name serves. The suggestion is stored before the
  // dialog opens, so it remains after a cancel.
  PlotImageName = PlotImageName.isEmpty() ? window_.PlotName + ext : QFileInfo(PlotImageName).completeBaseName() + ext;
  QFileDialog dialog(&window_, QString::fromLatin1(title), window_.Environment.ImagePath);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(QString::fromLatin1(filter).split(QLatin1Char('|'), Qt::SkipEmptyParts));
  // Drops the leading dot, so ".png" gives the suffix "png".
  dialog.setDefaultSuffix(ext.mid(1));
  dialog.selectFile(window_.Environment.ImagePath + PlotImageName);
  if (UiServices::Current().ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  const QFileInfo chosen(dialog.selectedFiles().front());
  // Name and folder are remembered before the image is written, so a failed export starts from the
  // same place next time.
  PlotImageName = chosen.fileName();
  window_.Environment.ImagePath = chosen.path() + QLatin1Char('/');
  emit window_.AppSession().imageFolderChosen(window_.Environment.ImagePath);
  if (!surface_.SaveImage(chosen.filePath(), format))
    UiServices::Current().MessageBox(QStringLiteral("Can't save the plot image to %1").arg(chosen.filePath()),
                                     QString::fromLatin1(title), UiServices::mkError, UiServices::mbOK);
}

// This command and the three after it differ only in the format and texts they hand to
// exportImage.
void PlotFileTool::ActionSaveImageEMFExecute() {
  const TMethodLog log(logger_, "ActionSaveImageEMFExecute");
  exportImage(kr::PlotImageFormat::Emf, ".emf", "Save plot to EMF file", "EMF (*.emf)|Enhanced Metafiles (*.emf)");
}

void PlotFileTool::ActionSaveImageJPGExecute() {
  const TMethodLog log(logger_, "ActionSaveImageJPGExecute");
  exportImage(kr::PlotImageFormat::Jpeg, ".jpg", "Save plot to JPG file", "JPG (*.jpg)|JPEG Image File (*.jpg)");
}

void PlotFileTool::ActionSaveImagePNGExecute() {
  const TMethodLog log(logger_, "ActionSaveImagePNGExecute");
  exportImage(kr::PlotImageFormat::Png, ".png", "Save plot to PNG file",
              "PNG (*.png)|Portable Network Graphics (*.png)");
}

void PlotFileTool::ActionSaveImageBitmapExecute() {
  const TMethodLog log(logger_, "ActionSaveImageBitmapExecute");
  exportImage(kr::PlotImageFormat::Bmp, ".bmp", "Save plot to BMP file", "BMP (*.bmp)|Bitmaps (*.bmp)");
}
