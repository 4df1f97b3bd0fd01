/*
 * Turns one control definition into readable log lines. DumpControlDefinition opens a method entry
 * in the log, writes the raw bytes, then branches on the record's Type and reads only the member
 * that belongs to that kind. The larger kinds have a helper each, the small ones are written in
 * place, and all send their lines through one Lines object that fixes the message kind for the
 * whole dump. The small formatters at the top turn null texts and flags into printable strings.
 */
#include "kr5/registers/ControlDefinitionDump.h"

#include "kr5/core/TMyCodeSiteObject.h"

#include <QLocale>

#include <cstdint>

namespace {

// A null text becomes an empty string, so the line keeps its label with nothing after it. Other
// texts are decoded with the system's local 8-bit encoding.
QString text(const char* t) { return t ? QString::fromLocal8Bit(t) : QString(); }
// Only the exact value 1 prints as True; any other nonzero value prints as False.
QString boolean(KrBool b) { return b == 1 ? "True" : "False"; }
// "%n": thousands separators and two decimals, in the user's number format.
QString number(double v) { return QLocale().toString(v, 'f', 2); }
// "%p": an address in (at least) eight upper-case hexadecimal digits.
QString address(const void* p) {
  // 0x1a2b gives "00001A2B". Eight is a minimum width, so a longer 64-bit address is printed in
  // full. The upper-casing comes last because arg() writes hexadecimal digits in lower case.
  return QString("%1").arg(reinterpret_cast<std::uintptr_t>(p), 8, 16, QChar('0')).toUpper();
}
// No padding and no prefix: 26 gives "1A", and the callers write the "0x" themselves.
QString hex(unsigned v) { return QString::number(v, 16).toUpper(); }
QString bitSize(KrBitSize s) { return s == KR_BIT_SIZE_8 ? "8-bit" : "16-bit"; }

// The word for an integer comes from the caller because the two edit kinds print it differently,
// "Integer" and "Int".
QString numberType(KrNumValueType t, const char* integer) {
  return t == KrHex ? "Hex" : t == KrInteger ? integer : "Float";
}

QString registerType(KrRegisterType t) {
  switch (t) {
  case KR_REGISTER_TYPE_READ_ONLY:
    return "Read Only";
  case KR_REGISTER_TYPE_READ_WRITE:
    return "Read-Write";
  case KR_REGISTER_TYPE_WRITE_ONLY:
    return "Write Only";
  }
  // Reached for a value outside the three cases; the register's line then ends after its label.
  return QString();
}

// Binds the logger to one message kind so that the helpers pass nothing but text. It holds a
// reference, so it must not outlive the logger; here it lives for a single dump.
class Lines {
public:
  Lines(TMyCodeSiteObject& logger, DumpMessageType type)
      : logger_(logger), kind_(type == DumpMessageType::BoardManager ? kr::csmLevel7 : kr::csmInfo) {}
  void operator()(const QString& line) const { logger_.Send(kind_, line); }
  // Ignores the chosen kind and sends an ordinary message; the check box's header line is its one
  // user.
  void plain(const QString& line) const { logger_.Send(kr::csmInfo, line); }

private:
  TMyCodeSiteObject& logger_;
  kr::LogKind kind_;
};

void numericEdit(const Lines& out, const KrNumericEditDefinition& d) {
  out("   NumericEdit:");
  out("       Caption:     " + text(d.Caption));
  out("       Min:         " + number(d.Min));
  out("       Max:         " + number(d.Max));
  out("       Value:       " + number(d.Value));
  out(QString("       Dec Places:  %1").arg(d.DecimalPlaces));
  out("       Type:        " + numberType(d.Type, "Integer"));
  out("       Hint:        " + text(d.Hint));
  out("       Units:       " + text(d.Units));
  out("       Highlighted: " + boolean(d.Highlighted));
  out("       Enabled:     " + boolean(d.Enabled));
}

void spinEdit(const Lines& out, const KrSpinEditDefinition& d) {
  out("   SpinEdit:");
  out("       Caption:     " + text(d.Caption));
  out("       Min:         " + number(d.Min));
  out("       Max:         " + number(d.Max));
  out("       Value:       " + number(d.Value));
  out("       Increment:   " + number(d.Increment));
  out(QString("       Decimals:    %1").arg(d.DecimalPlaces));
  out("       Datatype:    " + numberType(d.Type, "Int"));
  out("       Hint:        " + text(d.Hint));
  out("       Units:       " + text(d.Units));
  out("       Highlighted: " + boolean(d.Highlighted));
  out("       Enabled:     " + boolean(d.Enabled));
}

void comboBox(const Lines& out, const KrComboBoxDefinition& d, bool skipItems) {
  out("   ComboBox:");
  out("       Caption:        " + text(d.Caption));
  out("       Hint:           " + text(d.Hint));
  out("       Units:          " + text(d.Units));
  out("       Highlighted:    " + boolean(d.Highlighted));
  out("       Enabled:        " + boolean(d.Enabled));
  // The count is printed as the record states it, before either array is looked at.
  out(QString("       Item Count:     %1").arg(d.ItemCount));
  out(QString("       Selected:       %1").arg(static_cast<int>(d.ItemSelected)));
  // The first address is that of the pointer field inside the caller's record, the second that of
  // the array it points to. Both are only printed, not followed, so null is fine here.
  out(QString("       ItemList (addr) %1, points to %2").arg(address(&d.ItemList), address(d.ItemList)));
  out("       Values (addr)   " + address(d.Values));
  // Tested after the address lines, so these appear in the log even when the items are left out.
  if (skipItems)
    return;
  // A record without its arrays still dumps its count, never what it lacks.
  for (KrWord i = 0; i < d.ItemCount; ++i) {
    // A missing array and a null entry both end as "NULL" below. That keeps them apart from an
    // empty caption, which prints as nothing.
    const char* caption = d.ItemList ? d.ItemList[i] : nullptr;
    out(QString("       Item %1:").arg(i));
    out("          Caption: " + (caption ? text(caption) : QString("NULL")));
    out("          Value:   " + (d.Values ? QString::number(d.Values[i]) : QString("NULL")));
  }
}

void level1Register(const Lines& out, const KrLevel1RegisterDefinition& d) {
  out("   Level 1 Register:");
  // Decimal first, then hexadecimal: address 26 is written as "26 (0x1A)".
  out(QString("       Address:     %1 (0x%2)").arg(d.Address).arg(hex(d.Address)));
  out("       Hint:        " + text(d.Hint));
  out(QString("       Value:       %1 (0x%2)").arg(d.Value).arg(hex(d.Value)));
  out("       Data Width:  " + bitSize(d.DataWidth));
  out("       Addr Width:  " + bitSize(d.AddressWidth));
  out("       Reg Type:    " + registerType(d.RegisterType));
  out(QString("       Reg Action:  ") + (d.Action == KR_REGISTER_ACTION_READ ? "Read" : "Write"));
}

void slider(const Lines& out, const KrSliderDefinition& d) {
  out("   Slider:");
  out("       Caption:     " + text(d.Caption));
  // Slider figures are printed as plain integers, without the separators and two decimals that
  // number() gives the edits' limits.
  out(QString("       Min:         %1").arg(static_cast<int>(d.Min)));
  out(QString("       Max:         %1").arg(static_cast<int>(d.Max)));
  out(QString("       Value:       %1").arg(static_cast<int>(d.Value)));
  out("       Hint:        " + text(d.Hint));
  out("       Units:       " + text(d.Units));
  out(QString("       Width:       %1").arg(static_cast<int>(d.Width)));
  out("       Enabled:     " + boolean(d.Enabled));
}

} // namespace

void DumpControlDefinition(TMyCodeSiteObject* logger, const KrControlDefinition& definition, const QString& title,
                           bool skipItems, DumpMessageType type) {
  // Must come before Lines is built, which dereferences the logger.
  if (!logger)
    return;
  // The title appears only in this opening line. Every branch below leaves by break, not return,
  // so that the matching ExitMethod is reached and the log's nesting stays balanced.
  logger->EnterMethod("DumpControlDefinition " + title);
  // Covers the record itself, including the values of its pointers, but not the texts or arrays
  // they point to.
  logger->Memory("ControlDef (hex)", &definition, sizeof definition);
  const Lines out(*logger, type);
  switch (definition.Type) {
  case KrNumericEdit:
    numericEdit(out, definition.NumericEdit);
    break;
  case KrSpinEdit:
    spinEdit(out, definition.SpinEdit);
    break;
  case KrComboBox:
    comboBox(out, definition.ComboBox, skipItems);
    break;
  case KrButton:
    out("   Button:");
    out("       Caption:     " + text(definition.Button.Caption));
    out("       Hint:        " + text(definition.Button.Hint));
    out("       Enabled:     " + boolean(definition.Button.Enabled));
    break;
  case KrText:
    out("   Text:");
    out("       Text:        " + text(definition.Text.Text));
    out("       Enabled:     " + boolean(definition.Text.Enabled));
    break;
  case KrCheckbox:
    out.plain("   CheckBox:");
    out("       Caption:     " + text(definition.CheckBox.Caption));
    out("       Hint:        " + text(definition.CheckBox.Hint));
    out("       Checked:     " + boolean(definition.CheckBox.Checked));
    out("       Highlighted: " + boolean(definition.CheckBox.Highlighted));
    out("       Enabled:     " + boolean(definition.CheckBox.Enabled));
    break;
  case KrRadioButton:
    out("   RadioButton:");
    out("       Caption:     " + text(definition.RadioButton.Caption));
    out("       Hint:        " + text(definition.RadioButton.Hint));
    out("       Checked:     " + boolean(definition.RadioButton.Checked));
    out(QString("       Group #:     %1").arg(definition.RadioButton.GroupNumber));
    out("       Highlighted: " + boolean(definition.RadioButton.Highlighted));
    out("       Enabled:     " + boolean(definition.RadioButton.Enabled));
    break;
  case KrSlider:
    slider(out, definition.Slider);
    break;
  case KrLevel1Register:
    level1Register(out, definition.Level1Register);
    break;
  default:
    // An unknown kind has no fields that could be labelled, so its number is logged as an error
    // and the raw bytes above are all there is to go by.
    logger->Error(QString("Unknown Type: %1").arg(static_cast<int>(definition.Type)));
    break;
  }
  logger->ExitMethod("DumpControlDefinition");
}
