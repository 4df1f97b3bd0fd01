/*
 * Saves and loads the panel's set-up as a data file and runs the tool bar and dialogs for it. Save
 * gathers the controls, info_ and the rows' records into one content object and writes that with a
 * backup. Load goes the other way: the bytes become a list of items, and applyFileItem hands each
 * to the setters that the controls use too. The file name, set-up name and comment are shared by
 * the dialog, Save and Load. The folder is asked for at each use, so a change made in a dialog
 * holds from then on.
 */
#include "kr5/channels/TFormInfoEdit.h"
#include "kr5/core/RichText.h"
#include "kr5/core/TDataFileKeys.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/UserFile.h"
#include "kr5/siggen/SigGenDataFile.h"
#include "kr5/siggen/TFormOpenSigGenDialog.h"
#include "kr5/siggen/TFormSigGenPanel.h"
#include "kr5/siggen/TFormSigGenUnit.h"
#include "kr5/siggen/TSigGenInfo.h"
#include "platform/sys/SafeFileWrite.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>

namespace {

// Kept as a QString because its length is also needed, to cut the extension off again in
// SigGenBackupFileName.
const QString Extension = QString::fromLatin1(TDataFileKeys::SigGenDataExtension);

} // namespace

// Called from createControls. The actions are kept in members so that SetEnabled can switch them
// along with the rows.
void TFormSigGenPanel::createToolBar(QLayout* layout) {
  auto* bar = new QToolBar;
  bar->setObjectName(QStringLiteral("AdvToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The panel is the parent of the action; the bar only shows it.
  const auto add = [this, bar](const char* caption, const char* hint) {
    auto* action = new QAction(QString::fromLatin1(caption), this);
    action->setToolTip(QString::fromLatin1(hint));
    bar->addAction(action);
    return action;
  };
  ActionLoad = add("Load", "Load a signal generator data file");
  ActionSave = add("Save", "Save the current signal generator configuration");
  ActionEdit = add("Edit", "Edit signal generator information");
  ActionShowAll = add("Expand All", "Expand all of the signal generators");
  ActionHideAll = add("Collapse All", "Collapse all signal generators");
  layout->addWidget(bar);
  connect(ActionLoad, &QAction::triggered, this, [this] { ActionLoadExecute(); });
  connect(ActionSave, &QAction::triggered, this, [this] { ActionSaveExecute(); });
  connect(ActionEdit, &QAction::triggered, this, [this] { ActionEditExecute(); });
  connect(ActionShowAll, &QAction::triggered, this, [this] { ActionShowAllExecute(); });
  connect(ActionHideAll, &QAction::triggered, this, [this] { ActionHideAllExecute(); });
}

// Without a folder function this is empty, and a path built from it is just the file name.
QString TFormSigGenPanel::folder() const { return folders_.SigGenPath ? folders_.SigGenPath() : QString(); }

// Replaces the last extension, or adds one if there is none. A dot counts only behind the last
// slash: in "a.b/c" the dot is at 1 and the slash at 3, so the name is kept whole and Extension is
// added, while "a/c.txt" loses its ".txt" first.
QString TFormSigGenPanel::SigGenDataFileName(const QString& fileName) {
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  const int slash = fileName.lastIndexOf(QLatin1Char('/'));
  return (dot > slash ? fileName.left(dot) : fileName) + Extension;
}

// Puts the backup extension in front of the data extension, so a backup still ends like a data
// file. The cut by length is exact because SigGenDataFileName has just put Extension at the end.
QString TFormSigGenPanel::SigGenBackupFileName(const QString& fileName) {
  const QString name = SigGenDataFileName(fileName);
  return name.left(name.size() - Extension.size()) + QString::fromLatin1(TDataFileKeys::BackupExtension) + Extension;
}

// Returns true only when the file has been replaced. Each failure goes through the lambda below,
// which logs it and shows it once.
bool TFormSigGenPanel::Save() {
  const TMethodLog log(Logger, "Save");
  const QString path = folder() + SigGenDataFileName(SigGenFileName);
  if (Logger)
    Logger->Info(QStringLiteral("Saving to: ") + path);
  SigGenFileContent content;
  content.Name = SigGenName;
  // These three are read from the controls, so the rate is stored as the edit shows it.
  content.BufferSize = GetBufferSize();
  content.SampleWidth = GetSampleWidth();
  content.SamplingRate = GetSamplingRate();
  content.DistortionEnabled = info_.DistortionEnabled;
  content.QuantizationEnabled = GetQuantizationState();
  for (std::size_t k = 0; k < content.DistortionCoefficients.size(); ++k)
    content.DistortionCoefficients[k] = info_.DistortionCoefficients[k];
  // The rows' records hold the values exactly; their edits show them rounded.
  for (int u = 0; u < SigGenFileUnitCount; ++u) {
    const TSigGenUnitSettings& s = info_.UnitSettings[u];
    // The values are matched by position with the fields of the file's unit record, so the two
    // orders must be changed together.
    content.Units.push_back({s.WaveformType, s.Frequency, s.CoherentEnabled, s.Amplitude, s.Phase, s.NoiseEnabled,
                             s.ThermalNoiseSNR, s.PhaseNoiseSNR, s.PhaseNoiseBandwidth, s.Enabled, s.Expanded});
  }
  content.Comment = SigGenComment;
  // Returns false so that a caller can report and return in one expression, also behind the || at
  // the end.
  const auto failed = [this, &path](const QString& reason) {
    const QString text = QStringLiteral("Can't save signal generator file %1: %2").arg(path, reason);
    if (Logger)
      Logger->Error(text);
    UiServices::Current().MessageBox(text, QStringLiteral("Save Signal Generator Data"), UiServices::mkError,
                                     UiServices::mbOK);
    return false;
  };
  // An empty name would still give a path, the folder followed by Extension, so the name itself is
  // tested.
  if (QFileInfo(SigGenFileName).completeBaseName().isEmpty())
    return failed(QStringLiteral("the file has no name"));
  // The backup name is made from the full path, so the backup lies beside the file. encodeName
  // gives the file system's own byte form, as the function takes plain strings.
  const kr::FileResult result =
      kr::ReplaceFileSafely(QFile::encodeName(path).toStdString(), WriteSigGenDataFile(content), kr::Sync::Durable,
                            QFile::encodeName(SigGenBackupFileName(path)).toStdString());
  return result.ok() || failed(QString::fromStdString(result.reason));
}

// Existence, kind and size are checked before anything changes. From the assignment of
// SigGenFileName on, the set-up is altered item by item and is not rolled back on an error.
bool TFormSigGenPanel::Load(const QString& path) {
  const TMethodLog log(Logger, "Load");
  if (!QFileInfo(path).isFile()) {
    if (Logger)
      Logger->Error(QStringLiteral("Can't find signal generator file: %1").arg(path));
    return false;
  }
  if (Logger)
    Logger->Info(QStringLiteral("Loading from: ") + path);
  if (TDataFileKeys::GetDataFileType(path, dftSigGen, true) != dftSigGen)
    return false;
  // A huge file is refused before it is held in memory, and the generators
  // keep what they had.
  QByteArray bytes;
  QString refusal;
  if (!kr::readUserFile(path, kMaxSigGenFileBytes, bytes, refusal)) {
    if (Logger)
      Logger->Error(QStringLiteral("Can't open signal generator file: %1").arg(path));
    UiServices::Current().MessageBox(refusal, QString(), UiServices::mkError, UiServices::mbOK);
    return false;
  }
  SigGenFileName = QFileInfo(path).fileName();
  // Comment lines are appended one by one as their items are applied, so the old ones must go
  // first.
  SigGenComment.clear();
  const SigGenFileRead read = ReadSigGenDataFile(bytes);
  // An incomplete reading makes the result false from the start, but the items that were read are
  // still applied.
  bool result = read.Complete;
  for (const QString& error : read.Errors)
    if (Logger)
      Logger->Error(error);
  for (const SigGenFileItem& item : read.Items) {
    // Each item has its own try block, so a refused value is logged and the ones after it still
    // take effect.
    try {
      applyFileItem(item);
    } catch (const std::exception& error) {
      if (Logger)
        Logger->Error(SigGenFileError(QString::fromUtf8(error.what()), item.Text));
      result = false;
    }
  }
  return result;
}

// Reports a value it refuses by throwing, which Load turns into a log entry and a false result.
void TFormSigGenPanel::applyFileItem(const SigGenFileItem& item) {
  // The row is looked up only when a unit key asks for it, so the index of a shared setting is not
  // tested here. The index counts from 0: with eight rows, 8 throws.
  const auto unit = [this, &item]() -> TFormSigGenUnit& {
    if (item.Index < 0 || item.Index >= static_cast<int>(Units.size()))
      throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(item.Index).toStdString());
    return *Units[static_cast<std::size_t>(item.Index)];
  };
  // Switches come as integers: 1 or more is on, 0 or less is off.
  const bool on = item.Integer >= 1;
  switch (item.Key) {
  case SigGenKey::Name:
    SigGenName = item.Text;
    break;
  case SigGenKey::Comment:
    SigGenComment << item.Text;
    break;
  case SigGenKey::BufferSize: {
    // Looks for the sample count and not the position: 4096 gives index 2. A size that is not in
    // the list, such as 3000, gives -1 and is refused here, because SetBufferSize would turn that
    // index into 0 without a word.
    const int index = ComboBoxBufferSize->findData(static_cast<int>(item.Integer));
    if (index < 0)
      throw std::invalid_argument(QStringLiteral("%1 is not a buffer size").arg(item.Integer).toStdString());
    SetBufferSize(index);
    break;
  }
  case SigGenKey::SampleWidth:
    // The file holds bits and the setter takes an index: 12 bits become 4. A width outside 8 to 20
    // ends up as 8 bits through the setter's fallback.
    SetSampleWidth(static_cast<int>(item.Integer - 8));
    break;
  case SigGenKey::SamplingRate:
    SetSamplingRate(item.Real);
    break;
  case SigGenKey::DistortionEnabled:
    // Does what the click handler does, since setChecked does not set it off. The flag comes first
    // because SetDistortionControlState reads it.
    info_.DistortionEnabled = on;
    HTMLCheckBoxDistortion->setChecked(on);
    SetDistortionControlState();
    break;
  case SigGenKey::QuantizationEnabled:
    SetQuantizationState(on);
    break;
  case SigGenKey::DistortionCoefficient:
    SetDistortionCoefficient(item.Index, item.Real);
    break;
  case SigGenKey::UnitWaveformType:
    unit().SetWaveformType(static_cast<int>(item.Integer));
    break;
  case SigGenKey::UnitFrequency: {
    // A coherent unit keeps its old frequency when given a new one: it takes
    // the file's, snapped again.
    TFormSigGenUnit& row = unit();
    const bool coherent = row.GetCoherentState();
    if (coherent)
      row.SetCoherentState(false);
    row.SetFrequency(item.Real);
    if (coherent)
      row.SetCoherentState(true);
    break;
  }
  case SigGenKey::UnitCoherentEnabled:
    unit().SetCoherentState(on);
    break;
  case SigGenKey::UnitAmplitude:
    unit().SetAmplitude(item.Real);
    break;
  case SigGenKey::UnitPhase:
    unit().SetPhase(item.Real);
    break;
  case SigGenKey::UnitNoiseEnabled:
    unit().SetNoiseState(on);
    break;
  case SigGenKey::UnitThermalNoiseSNR:
    unit().SetThermalSNR(item.Real);
    break;
  case SigGenKey::UnitPhaseNoiseSNR:
    unit().SetPhaseSNR(item.Real);
    break;
  case SigGenKey::UnitPhaseNoiseBandwidth:
    // The noise filter divides by the bandwidth.
    if (item.Real <= 0)
      throw std::invalid_argument("Phase Noise Bandwidth must be greater than 0!");
    unit().SetPhaseNoiseBandwidth(item.Real);
    break;
  case SigGenKey::UnitEnabled:
    unit().SetEnabledState(on);
    break;
  case SigGenKey::UnitExpanded:
    // Any value but 0 expands the row, so -1 expands it although it counts as off for the other
    // switches.
    unit().SetExpanded(item.Integer != 0);
    break;
  }
}

// The flag changes only the title and the hints; accepting the dialog writes the file in both
// cases. After a cancel the name, comment and file name stay as they were.
void TFormSigGenPanel::editInformation(bool save) {
  TFormInfoEdit editor(nullptr, true, folders_.DataFolder);
  if (!SigGenComment.isEmpty())
    PutRichText(*editor.RichEdit->document(), SigGenComment, QStringLiteral(" "));
  editor.setWindowTitle(save ? QStringLiteral("Save Signal Generator Data")
                             : QStringLiteral("Edit Signal Generator Information"));
  editor.SetNameField(SigGenName, QStringLiteral("Signal Generator Name"),
                      QStringLiteral("Enter or edit the descriptive name of the signal generator"));
  editor.SetDataFileField(folder() + SigGenFileName, QStringLiteral("Signal Generator File Name"),
                          QStringLiteral("Enter the name of the signal generator file to which to save"));
  editor.AdvGlowButtonSave->setToolTip(save ? QStringLiteral("Save the signal generator data file")
                                            : QStringLiteral("Save the signal generator information"));
  editor.AdvGlowButtonCancel->setToolTip(save ? QStringLiteral("Don't save the signal generator data file")
                                              : QStringLiteral("Don't save the signal generator information"));
  editor.AdvGlowButtonSelectFile->setToolTip(
      QStringLiteral("Click to browse for a signal generator data file and directory."));
  editor.SaveDialogTitle = QStringLiteral("Select SigGen File to Save");
  editor.SaveDialogFilter = QStringLiteral("SigGen Files | *%1").arg(Extension);
  // Sample width and sampling rate are set on the panel itself, so the dialog's fields for them
  // are hidden.
  editor.ShowSampleWidthControls(false);
  editor.LabelSamplingRate->hide();
  editor.AdvEditSamplingRate->hide();
  editor.LabelSamplingRateUnits->hide();
  editor.DefaultFolder = QStringLiteral("SigGenData/");
  if (UiServices::Current().ShowModal(editor) != QDialog::Accepted)
    return;
  // The text comes back with its lines parted by CR LF. Blank lines are dropped, so they do not
  // survive an accepted dialog.
  SigGenComment = GetRichText(*editor.RichEdit->document()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  SigGenName = editor.AdvEditName->text();
  // The extension is put right before the path is split, so a name typed without one is completed.
  const QFileInfo file(SigGenDataFileName(editor.AdvEditDataFile->text()));
  SigGenFileName = file.fileName();
  // Must come before Save, which builds its path from folder(). The slash is added because file
  // names are simply appended to the folder: "data/x" gives the path "data", which is stored as
  // "data/".
  if (folders_.SetSigGenPath)
    folders_.SetSigGenPath(file.path() + QLatin1Char('/'));
  // The result is not needed, as Save shows its own failures.
  Save();
}

void TFormSigGenPanel::ActionSaveExecute() {
  const TMethodLog log(Logger, "ActionSaveExecute");
  editInformation(true);
}

void TFormSigGenPanel::ActionEditExecute() {
  const TMethodLog log(Logger, "ActionEditExecute");
  editInformation(false);
}

void TFormSigGenPanel::ActionLoadExecute() {
  const TMethodLog log(Logger, "ActionLoadExecute");
  // The dialog gets the folder functions themselves, so a folder chosen there is also the one the
  // next Save writes to.
  TFormOpenSigGenDialog dialog(nullptr, folders_.SigGenPath, folders_.SetSigGenPath, folders_.DataFolder);
  if (UiServices::Current().ShowModal(dialog) == QDialog::Accepted && !dialog.ResultPath.isEmpty())
    Load(dialog.ResultPath);
}
