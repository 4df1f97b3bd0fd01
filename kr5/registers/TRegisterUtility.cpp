/*
 * Turns the attached DUT's register panels into a text file of '|'-separated records and back.
 * FindAttachedHardware picks the board, DUT and folder that saving and loading rely on. Saving
 * gathers the whole text in memory before it touches the disk. Loading takes one control at a
 * time: it finds the control's record, updates the control, sends the values to the board library
 * and runs the event loop until the shared update count is zero or the wait gives up. That loop
 * can bring in a hardware change or a second load, which hardwareGeneration_ and loading_ catch.
 */
#include "kr5/registers/TRegisterUtility.h"

#include "kr5/acquisition/THardware.h"
#include "kr5/core/DataFileNumbers.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/RichText.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/UserFile.h"
#include "kr5/registers/RegisterFileText.h"
#include "kr5/registers/TRegisterControl.h"
#include "kr5/registers/TRegisterControlType.h"
#include "kr5/registers/TRegisterTab.h"
#include "platform/sys/Clock.h"
#include "platform/sys/SafeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <utility>

namespace {

// Accepts either slash and the drive colon on any platform: "C:\cfg\a.dat" has its last separator
// at 6, so the result starts at 7, "a.dat". With no separator the maximum is -1 and the whole name
// is returned; a name ending in a separator gives an empty string.
QString shortName(const QString& fileName) {
  const qsizetype cut = std::max({fileName.lastIndexOf('/'), fileName.lastIndexOf('\\'), fileName.lastIndexOf(':')});
  return fileName.mid(cut + 1);
}

// Anything but exactly 1 is written as 0, so a flag field in the file holds one of two values.
int oneOrZero(KrBool value) { return value == 1 ? 1 : 0; }

// Written as signed: 0xFFFFFFFF becomes -1. The range check in storeFields takes in negative
// numbers for this reason.
QString number(KrWord word) { return QString::number(static_cast<std::int32_t>(word)); }

QString fixed(double value) { return QString::fromStdString(kr::fixedNumber(value)); }

// The record of one control, or nothing for a kind that has none.
QString controlRecord(int type, const QString& tab, const KrControlDefinition& d) {
  // Fields 0 to 3 have the same meaning in each record: kind name, kind number, tab, key. A
  // checked box "Dither" on tab "Main" gives "CheckBox|5|Main|Dither|1|1|0". The arguments go in
  // through one multi-argument arg() call, so a caption that itself contains "%1" is not
  // substituted again.
  const QString t = register_file::escapeField(tab);
  const auto caption = [](KrString text) { return register_file::escapeField(QString::fromUtf8(text ? text : "")); };
  switch (type) {
  case ctNumericEdit:
    return QString("Numeric Edit|0|%1|%2|%3|%4|%5|%6")
        .arg(t, caption(d.NumericEdit.Caption), fixed(d.NumericEdit.Value),
             QString::number(static_cast<int>(d.NumericEdit.Type)), QString::number(oneOrZero(d.NumericEdit.Enabled)),
             QString::number(oneOrZero(d.NumericEdit.Highlighted)));
  case ctSpinEdit:
    return QString("SpinEdit|1|%1|%2|%3|%4|%5|%6")
        .arg(t, caption(d.SpinEdit.Caption), fixed(d.SpinEdit.Value),
             QString::number(static_cast<int>(d.SpinEdit.Type)), QString::number(oneOrZero(d.SpinEdit.Enabled)),
             QString::number(oneOrZero(d.SpinEdit.Highlighted)));
  case ctComboBox:
    return QString("ComboBox|2|%1|%2|%3|%4|%5")
        .arg(t, caption(d.ComboBox.Caption), number(d.ComboBox.ItemSelected),
             QString::number(oneOrZero(d.ComboBox.Enabled)), QString::number(oneOrZero(d.ComboBox.Highlighted)));
  case ctCheckBox:
    return QString("CheckBox|5|%1|%2|%3|%4|%5")
        .arg(t, caption(d.CheckBox.Caption), number(d.CheckBox.Checked),
             QString::number(oneOrZero(d.CheckBox.Enabled)), QString::number(oneOrZero(d.CheckBox.Highlighted)));
  case ctRadioButton:
    return QString("RadioButton|6|%1|%2|%3|%4|%5")
        .arg(t, caption(d.RadioButton.Caption), number(d.RadioButton.Checked),
             QString::number(oneOrZero(d.RadioButton.Enabled)), QString::number(oneOrZero(d.RadioButton.Highlighted)));
  case ctSlider:
    return QString("Slider|7|%1|%2|%3|%4")
        .arg(t, caption(d.Slider.Caption), number(d.Slider.Value), QString::number(oneOrZero(d.Slider.Enabled)));
  // A level 1 register has no caption here; its address stands in the key field, as in controlKey.
  case ctLevel1Register:
    return QString("Level 1 Register|8|%1|%2|%3")
        .arg(t, number(d.Level1Register.Address), number(d.Level1Register.Value));
  // The empty string tells SaveRegisterData to write no line for this control.
  default:
    return QString();
  }
}

// How many fields a record of the kind must hold to be read.
int fieldsNeeded(int type) {
  // These counts mirror the records that controlRecord writes. storeFields indexes the list
  // without checking its length, so a new field must be added in all three places.
  switch (type) {
  case ctNumericEdit:
  case ctSpinEdit:
    return 8;
  case ctComboBox:
  case ctCheckBox:
  case ctRadioButton:
    return 7;
  case ctSlider:
    return 6;
  default:
    return 5;
  }
}

// Stores the record's values into the definition; false when a field is
// not the number it must be.
bool storeFields(int type, const QStringList& f, KrControlDefinition& d) {
  // The two readers below share this flag and can only clear it. A case therefore reads all its
  // fields first and stores them together, so one bad field leaves the definition wholly
  // unchanged.
  bool ok = true;
  // An empty or non-numeric field fails. The range covers both the signed and the unsigned form of
  // a 32-bit word: -1 and 4294967295 pass, 4294967296 does not.
  const auto integer = [&](int i) {
    bool good = false;
    const qlonglong v = f[i].trimmed().toLongLong(&good);
    ok = ok && good && v >= INT32_MIN && v <= UINT32_MAX;
    return static_cast<KrWord>(v);
  };
  const auto real = [&](int i) {
    bool good = false;
    const double v = f[i].trimmed().toDouble(&good);
    ok = ok && good;
    return v;
  };
  switch (type) {
  case ctNumericEdit: {
    // Field 5 holds the edit's type; it is written to the file but not read back, so the
    // definition keeps the type it has.
    const double value = real(4);
    const KrWord enabled = integer(6), highlighted = integer(7);
    if (ok)
      d.NumericEdit.Value = value, d.NumericEdit.Enabled = enabled, d.NumericEdit.Highlighted = highlighted;
    break;
  }
  case ctSpinEdit: {
    const double value = real(4);
    const KrWord enabled = integer(6), highlighted = integer(7);
    if (ok)
      d.SpinEdit.Value = value, d.SpinEdit.Enabled = enabled, d.SpinEdit.Highlighted = highlighted;
    break;
  }
  case ctComboBox: {
    const KrWord selected = integer(4), enabled = integer(5), highlighted = integer(6);
    if (ok)
      d.ComboBox.ItemSelected = selected, d.ComboBox.Enabled = enabled, d.ComboBox.Highlighted = highlighted;
    break;
  }
  case ctCheckBox: {
    const KrWord checked = integer(4), enabled = integer(5), highlighted = integer(6);
    if (ok)
      d.CheckBox.Checked = checked, d.CheckBox.Enabled = enabled, d.CheckBox.Highlighted = highlighted;
    break;
  }
  case ctRadioButton: {
    const KrWord checked = integer(4), enabled = integer(5), highlighted = integer(6);
    if (ok)
      d.RadioButton.Checked = checked, d.RadioButton.Enabled = enabled, d.RadioButton.Highlighted = highlighted;
    break;
  }
  case ctSlider: {
    const KrWord value = integer(4), enabled = integer(5);
    if (ok)
      d.Slider.Value = value, d.Slider.Enabled = enabled;
    break;
  }
  case ctLevel1Register: {
    // The address in field 3 has already served to find the record; just the value is taken over.
    const KrWord value = integer(4);
    if (ok)
      d.Level1Register.Value = value;
    break;
  }
  default:
    return false;
  }
  return ok;
}

// The text that identifies a control within its tab when its record is looked up. A null caption
// counts as an empty one, and controls with equal captions on one tab all find the same, first
// record.
QString controlKey(int type, const KrControlDefinition& d) {
  const auto text = [](KrString s) { return QString::fromUtf8(s ? s : ""); };
  switch (type) {
  case ctNumericEdit:
    return text(d.NumericEdit.Caption);
  case ctSpinEdit:
    return text(d.SpinEdit.Caption);
  case ctComboBox:
    return text(d.ComboBox.Caption);
  case ctCheckBox:
    return text(d.CheckBox.Caption);
  case ctRadioButton:
    return text(d.RadioButton.Caption);
  case ctSlider:
    return text(d.Slider.Caption);
  case ctLevel1Register:
    return QString::number(d.Level1Register.Address);
  default:
    return QString();
  }
}

} // namespace

// Without a counter from the caller a fresh one starting at zero is made, so waitForUpdates has a
// counter to read and finds nothing pending.
TRegisterUtility::TRegisterUtility(THardware* hardware, const KrBoardApi* api, TRegisterFileSettings settings,
                                   std::shared_ptr<std::atomic<int>> pending)
    : PendingGuiUpdates(pending ? std::move(pending) : std::make_shared<std::atomic<int>>(0)), hardware_(hardware),
      api_(api), settings_(std::move(settings)) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TRegisterUtility", "Register Utility Module", false, 0x3CA1FE);
  const TMethodLog log(Logger, "TRegisterUtility constructor");
  // DUT is still null at this point and is set by FindAttachedHardware alone, so the version below
  // is taken over just when registering has already run that callback.
  if (hardware_)
    hardware_->RegisterHardwareChangedCallback(
        false, THardwareChangedCallback::Bind<&TRegisterUtility::FindAttachedHardware>(this));
  // The attached DUT's version, whichever kind it is: a DAC-only hardware
  // has no ADC DUT to take it from.
  if (DUT)
    ScriptVersion = DUT->DUTScriptVersion;
}

TRegisterUtility::~TRegisterUtility() {
  {
    // The inner block ends the method log before the logger it writes to is released. The hardware
    // pointer is compared with the current instance before use, because the board manager may have
    // gone or been replaced first.
    const TMethodLog log(Logger, "TRegisterUtility destructor");
    if (hardware_ && THardware::Instance == hardware_)
      hardware_->UnRegisterHardwareChangedCallback(
          THardwareChangedCallback::Bind<&TRegisterUtility::FindAttachedHardware>(this));
  }
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

// Runs at each hardware change. The generation rises before any early return, so a load in
// progress notices the change even when nothing is attached afterwards.
void TRegisterUtility::FindAttachedHardware() {
  const TMethodLog log(Logger, "FindAttachedHardware");
  ++hardwareGeneration_;
  Attached = false;
  if (!hardware_)
    return;
  // The ADC pair comes first; the DAC pair is used when the ADC side lacks a board, a DUT or a tab
  // set.
  const std::pair<TBoardInfo*, TDUTInfo*> candidates[] = {{hardware_->SelectedADCBoard, hardware_->SelectedADCDUT},
                                                           {hardware_->SelectedDACBoard, hardware_->SelectedDACDUT}};
  for (const auto& [board, dut] : candidates) {
    // Assigned before the test, so after a failed search these hold the last pair tried. Attached,
    // not a non-null DUT, tells whether the pair is usable.
    Board = board;
    DUT = dut;
    if (!board || !dut || !dut->TabSet)
      continue;
    // A DUT without a name falls back to its board's name, which then also names the folder.
    HardwareName = dut->Name.isEmpty() ? board->Name : dut->Name;
    // SaveRegisterData appends the bare file name to this, so the path has to end in a slash.
    RegisterFolder = QDir(settings_.ConfigPath).filePath(HardwareName);
    if (!RegisterFolder.endsWith('/'))
      RegisterFolder += '/';
    Attached = true;
    QDir().mkpath(RegisterFolder);
    return;
  }
}

// Needs a non-null DUT, which SaveRegisterData checks first. The kind numbers 9 and 10 lie above
// those of the controls, so GetControlFields passes these lines over.
QString TRegisterUtility::fileText() const {
  const KrVersionNumber& a = settings_.AppVersion;
  const KrVersionNumber& s = DUT->DUTScriptVersion;
  QStringList lines;
  lines << QString("App Version|9|%1|%2|%3|%4").arg(number(a.Major), number(a.Minor), number(a.Release),
                                                    number(a.Build));
  lines << QString("Script Version|10|%1|%2|%3|%4")
               .arg(number(s.Major), number(s.Minor), number(s.Release), number(s.Build));
  return lines.join("\r\n") + "\r\n";
}

// Every check comes before the text is built, and the text is complete before the file is
// replaced. The folder part of FileName is dropped: the file goes into RegisterFolder whatever
// path was given.
bool TRegisterUtility::SaveRegisterData(const QString& FileName, const QTextDocument& CommentEditor,
                                        bool AllowDefault) {
  const TMethodLog log(Logger, "SaveRegisterData", QString("SaveRegisterData: %1").arg(FileName));
  const QString name = shortName(FileName);
  // Compared without regard to case, so "defaultregisters.DAT" is refused as well. This matters on
  // file systems where both names mean the same file.
  if (name.compare(DefaultFileName, Qt::CaseInsensitive) == 0 && !AllowDefault) {
    UiServices::Current().MessageBox("Cannot overwrite the default registers file.", "Error", UiServices::mkError,
                                     UiServices::mbOK);
    return false;
  }
  if (!Attached || !DUT || DUT->RegisterTabs.empty() || name.isEmpty())
    return false;
  QString text = fileText();
  text += "Comment|11|" + register_file::crlf(GetRichText(CommentEditor)) + "\r\n";
  for (const auto& page : DUT->RegisterTabs) {
    // Pages of another class have no Controls list to write and are left out.
    auto* const tab = dynamic_cast<TRegisterTab*>(page.get());
    if (!tab)
      continue;
    // The tab gets a line of its own, but each control record repeats the caption, and it is that
    // copy which loading matches against.
    text += "Tab|12|" + register_file::escapeField(tab->Caption) + "\r\n";
    for (const auto& control : tab->Controls) {
      const QString record = controlRecord(control->Type, tab->Caption, *control->GetUpdatedControlDefinition());
      if (!record.isEmpty())
        text += record + "\r\n";
    }
  }
  const QString path = RegisterFolder + name;
  // The path is encoded for the file system, while the text goes out as UTF-8.
  const kr::FileResult written = kr::ReplaceFileSafely(QFile::encodeName(path).toStdString(), text.toStdString());
  if (!written.ok()) {
    if (Logger)
      Logger->ErrorFmt("SaveRegisterData: %s not written: %s", path, written.reason);
    UiServices::Current().MessageBox(QString("The register data file %1 could not be saved: %2")
                                         .arg(path, QString::fromStdString(written.reason)),
                                     "Error", UiServices::mkError, UiServices::mbOK);
    return false;
  }
  return true;
}

bool TRegisterUtility::ReplaceComment(const QString& path, const QString& commentRtf) {
  QByteArray old;
  QString refusal;
  if (!kr::readUserFile(path, register_file::kMaxFileBytes, old, refusal))
    return false;
  const QByteArray updated = register_file::replaceComment(old, commentRtf);
  // An unchanged comment counts as success and leaves the file untouched.
  if (updated == old)
    return true;
  // The size is given explicitly, so a zero byte in the file does not cut the text short.
  const kr::FileResult written =
      kr::ReplaceFileSafely(QFile::encodeName(path).toStdString(), std::string(updated.constData(), updated.size()));
  if (!written.ok()) {
    UiServices::Current().MessageBox(QString("The comment of %1 could not be saved: %2")
                                         .arg(path, QString::fromStdString(written.reason)),
                                     "Error", UiServices::mkError, UiServices::mbOK);
    return false;
  }
  return true;
}

// A file that cannot be read, or that holds no script version, is not loadable.
bool TRegisterUtility::IsLoadable(const QString& path) const {
  QByteArray bytes;
  QString refusal;
  if (!kr::readUserFile(path, register_file::kMaxFileBytes, bytes, refusal))
    return false;
  const auto version = register_file::parse(bytes).scriptVersion;
  if (!version)
    return false;
  // Pairs compare by major first: with ScriptVersion 3.0 a 2.9 file passes and a 3.1 file does
  // not. Release and build play no part.
  return *version <= std::make_pair(static_cast<int>(ScriptVersion.Major), static_cast<int>(ScriptVersion.Minor));
}

// Returns the first match in file order, comparing tab and key exactly, case included. The record
// may be of another kind than the control; loadControls checks that.
std::optional<QStringList> TRegisterUtility::GetControlFields(const std::vector<QStringList>& records,
                                                              const QString& TabCaption, const QString& ControlKey) {
  for (const QStringList& fields : records) {
    if (fields.size() < 4)
      continue;
    bool ok = false;
    // Kinds 0 to 8 are controls. Without this bound "App Version|9|1|2|0|0" would match a control
    // "2" on a tab "1".
    const int kind = fields[1].toInt(&ok);
    if (!ok || kind < 0 || kind >= 9)
      continue;
    if (fields[3] == ControlKey && fields[2] == TabCaption)
      return fields;
  }
  return std::nullopt;
}

QString TRegisterUtility::LoadRegisterData(const QString& FileName, QTextDocument& CommentEditor) {
  const TMethodLog log(Logger, "LoadRegisterData",
                       QString("LoadRegisterData from file: %1").arg(shortName(FileName)));
  // waitForUpdates processes events, so the user can start another load while this one is still on
  // the stack. The second one is turned away.
  if (loading_) {
    if (Logger)
      Logger->Error("LoadRegisterData: a load is already running");
    return FileName;
  }
  // Only a regular file of a register file's size: a FIFO at the default
  // name would hold the window for ever.
  QByteArray bytes;
  QString refusal;
  if (!kr::readUserFile(FileName, register_file::kMaxFileBytes, bytes, refusal)) {
    UiServices::Current().MessageBox(QString("Cannot open the register data file: %1").arg(refusal), "Error",
                                     UiServices::mkError, UiServices::mbOK);
    return FileName;
  }
  // Parsed completely before any control changes. With nothing attached the content is dropped and
  // the last file name stays as it was.
  const register_file::Content content = register_file::parse(bytes);
  if (!Attached || !DUT)
    return FileName;
  // The default file is not remembered as the last file, and it empties the comment editor. For
  // another file LastComment takes the editor's text as it stands at this call.
  if (shortName(FileName) != DefaultFileName) {
    LastFileName = shortName(FileName);
    LastComment = GetRichText(CommentEditor);
  } else {
    LastFileName.clear();
    CommentEditor.clear();
  }
  loading_ = true;
  // Returns here after an early end too, so the flag is cleared and later loads can run.
  loadControls(content.records);
  loading_ = false;
  return FileName;
}

void TRegisterUtility::loadControls(const std::vector<QStringList>& records) {
  // Compared again after each wait; a different number means the tabs being filled no longer
  // belong to the attached hardware.
  const unsigned generation = hardwareGeneration_;
  // A copy: the tabs go with the DUT record when the hardware changes.
  const std::vector<std::shared_ptr<TRegisterTabPage>> pages = DUT->RegisterTabs;
  for (std::size_t t = 0; t < pages.size(); ++t) {
    auto* const tab = dynamic_cast<TRegisterTab*>(pages[t].get());
    if (!tab)
      continue;
    if (Logger)
      Logger->SendFmt(kr::csmLevel7, "Loading Tab %d (%s)", static_cast<int>(t), tab->Caption);
    for (std::size_t c = 0; c < tab->Controls.size(); ++c) {
      TRegisterControl& control = *tab->Controls[c];
      const int type = control.Type;
      // Buttons and plain texts have no record in the file.
      if (type != ctButton && type != ctText) {
        // Starts from the control's present definition, so whatever the record does not carry
        // keeps its value.
        KrControlDefinition definition = *control.GetUpdatedControlDefinition();
        const QString key = controlKey(type, definition);
        const auto fields = GetControlFields(records, tab->Caption, key);
        if (Logger)
          Logger->SendFmt(kr::csmLevel2, "Loading %s %s", ControlTypeName(type), key);
        if (!fields) {
          if (Logger)
            Logger->ErrorFmt("%s: %s->%s GetControlFields returned NULL", ControlTypeName(type), tab->Caption, key);
        } else if ((*fields)[1].toInt() != type || fields->size() < fieldsNeeded(type) ||
                   !storeFields(type, *fields, definition)) {
          // Another kind's record under the same caption, or one that does
          // not read: the control keeps its values.
          if (Logger)
            Logger->ErrorFmt("%s: %s->%s record skipped: %s", ControlTypeName(type), tab->Caption, key,
                             fields->join('|'));
        } else {
          // Detached: the load sends each control once, itself.
          control.UpdateControl(&definition, nullptr, true);
          // The control's own copy: the texts of the one handed in went with
          // the update.
          KrControlDefinition sent = control.ControlDefinition;
          if (type == ctLevel1Register)
            sent.Level1Register.Action = KR_REGISTER_ACTION_WRITE;
          if (api_ && api_->KrBoardRegisterControlChange)
            api_->KrBoardRegisterControlChange(tab->BoardIndex, tab->DUTIndex, control.TabIndex,
                                               control.ControlIndex, &sent);
        }
      }
      // One control's updates are waited for before the next is loaded, so that the next
      // definition is read after the effects of this one have arrived.
      waitForUpdates();
      // The copied page list keeps the current tab alive up to here, but nothing more may be sent
      // with its board and DUT indexes.
      if (generation != hardwareGeneration_) {
        if (Logger)
          Logger->Error("LoadRegisterData: the hardware changed, load ended");
        return;
      }
    }
  }
}

// Gives up after WaitTries rounds, at 1 ms or more each: with 5000, at least about five seconds.
// The load then goes on with the next control.
void TRegisterUtility::waitForUpdates() {
  kr::Clock& clock = kr::Clock::current();
  for (int tries = 0; PendingGuiUpdates->load() > 0; ++tries) {
    if (tries >= WaitTries) {
      if (Logger)
        Logger->ErrorFmt("LoadRegisterData: timed out waiting for %d register update(s)", PendingGuiUpdates->load());
      return;
    }
    // The wait blocks the user interface thread, so queued work that lowers the count can run only
    // if events are processed here. The sleep is skipped once the count is zero.
    UiServices::Current().ProcessEvents();
    if (PendingGuiUpdates->load() > 0)
      clock.sleepFor(std::chrono::milliseconds(1));
  }
}
