/*
 * Carries a register-control change from a plain C callback to a queue that another thread can
 * empty. The receiver is a shared binding: Bind and Unbind replace it under a mutex, while
 * GUIChangeCallback and Queue each take a copy and work on that, so no lock is held while the
 * library, the log or the queue is called. Queue numbers the change, copies the record, has
 * copyTexts replace its library pointers by owned texts, and then counts and pushes it.
 */
#include "kr5/registers/GUIChangeTrampoline.h"

#include "kr5/core/TMyCodeSiteObject.h"

#include <mutex>
#include <utility>

namespace {

// A default-made Binding, all null, is the unbound state. The counter is shared, so it outlives an
// Unbind for a callback still working on its copy; api and log are plain pointers, so their
// objects must outlive such a callback too.
struct Binding {
  const KrBoardApi* api = nullptr;
  gui_change_trampoline::Sender updates;
  std::shared_ptr<std::atomic<int>> pending;
  TMyCodeSiteObject* log = nullptr; // the register window's, used from any thread
};

// The forced static: a plain C callback has nowhere else to look. Held only
// to copy the binding.
std::mutex bindingMutex;
Binding binding;
// Runs on across rebinding and across all boards, so a number is not reused when another receiver
// is bound. It is atomic because it is raised without the mutex.
std::atomic<int> GUIChangeSequence{0};

// The returned copy is complete before the lock is released, so a caller never sees half of an old
// and half of a new binding.
Binding bound() {
  const std::lock_guard lock(bindingMutex);
  return binding;
}

// QByteArray copies the characters up to the terminating zero, so the result stays valid after the
// library reuses its text. Null gives a null array.
QByteArray copied(const char* text) { return text ? QByteArray(text) : QByteArray(); }

// 0x1234 becomes 0x34 at 8 bits and stays 0x1234 at 16. A width that is neither passes the value
// through unchanged.
std::uint32_t masked(std::uint32_t value, KrBitSize width) {
  switch (width) {
  case KR_BIT_SIZE_8:
    return value & 0xFFu;
  case KR_BIT_SIZE_16:
    return value & 0xFFFFu;
  default:
    return value;
  }
}

// Copies the texts of the definition's kind and clears its pointers, so the
// copy never reaches into the library's memory.
void copyTexts(TGUICallbackInfo& info, const KrControlDefinition& d, TMyCodeSiteObject* log) {
  // The copy still holds the library's pointers at this point. Texts are read from d and pointers
  // are cleared in c, so the library's record is not altered.
  KrControlDefinition& c = info.ControlDef;
  const auto logKind = [&](const char* kind, const char* caption) {
    if (log)
      log->SendFmt(kr::csmLevel4, "%s (DLL callback): %s, TabIndex: %d, ControlIndex: %d", kind,
                   QString::fromUtf8(copied(caption)), info.TabIndex, info.ControlIndex);
  };
  switch (d.Type) {
  case KrNumericEdit:
    logKind("KrNumericEdit", d.NumericEdit.Caption);
    info.CaptionText = copied(d.NumericEdit.Caption);
    info.HintText = copied(d.NumericEdit.Hint);
    info.UnitsText = copied(d.NumericEdit.Units);
    c.NumericEdit.Caption = c.NumericEdit.Hint = c.NumericEdit.Units = nullptr;
    break;
  case KrSpinEdit:
    logKind("KrSpinEdit", d.SpinEdit.Caption);
    info.CaptionText = copied(d.SpinEdit.Caption);
    info.HintText = copied(d.SpinEdit.Hint);
    info.UnitsText = copied(d.SpinEdit.Units);
    c.SpinEdit.Caption = c.SpinEdit.Hint = c.SpinEdit.Units = nullptr;
    break;
  case KrComboBox: {
    logKind("KrComboBox", d.ComboBox.Caption);
    info.CaptionText = copied(d.ComboBox.Caption);
    info.HintText = copied(d.ComboBox.Hint);
    info.UnitsText = copied(d.ComboBox.Units);
    TRegisterControl::TItems items;
    // Both arrays are needed for an item, so if either is null the list stays empty whatever the
    // count says.
    for (KrWord i = 0; d.ComboBox.ItemList && d.ComboBox.Values && i < d.ComboBox.ItemCount; ++i) {
      items.Texts << QString::fromUtf8(copied(d.ComboBox.ItemList[i]));
      items.Values.push_back(d.ComboBox.Values[i]);
    }
    // Makes the count agree with what was copied: 5 items with a null Values array become 0. It
    // has to be read before the move on the next line empties the list.
    c.ComboBox.ItemCount = static_cast<KrWord>(items.Values.size());
    info.ComboItems = std::move(items);
    c.ComboBox.ItemList = nullptr;
    c.ComboBox.Values = nullptr;
    c.ComboBox.Caption = c.ComboBox.Hint = c.ComboBox.Units = nullptr;
    break;
  }
  case KrButton:
    logKind("KrButton", d.Button.Caption);
    info.CaptionText = copied(d.Button.Caption);
    info.HintText = copied(d.Button.Hint);
    c.Button.Caption = c.Button.Hint = nullptr;
    break;
  case KrText:
    logKind("KrText", d.Text.Text);
    // This kind has no caption, so its text travels in CaptionText.
    info.CaptionText = copied(d.Text.Text);
    c.Text.Text = nullptr;
    break;
  case KrCheckbox:
    logKind("KrCheckbox", d.CheckBox.Caption);
    info.CaptionText = copied(d.CheckBox.Caption);
    info.HintText = copied(d.CheckBox.Hint);
    c.CheckBox.Caption = c.CheckBox.Hint = nullptr;
    break;
  case KrRadioButton:
    logKind("KrRadioButton", d.RadioButton.Caption);
    info.CaptionText = copied(d.RadioButton.Caption);
    info.HintText = copied(d.RadioButton.Hint);
    c.RadioButton.Caption = c.RadioButton.Hint = nullptr;
    break;
  case KrSlider:
    logKind("KrSlider", d.Slider.Caption);
    info.CaptionText = copied(d.Slider.Caption);
    info.HintText = copied(d.Slider.Hint);
    info.UnitsText = copied(d.Slider.Units);
    c.Slider.Caption = c.Slider.Hint = c.Slider.Units = nullptr;
    break;
  case KrLevel1Register: {
    // Taken before masking, so the log line shows the address and value exactly as the library
    // sent them.
    const KrWord address = d.Level1Register.Address;
    const KrWord value = d.Level1Register.Value;
    const KrBitSize dataWidth = d.Level1Register.DataWidth;
    const KrBitSize addressWidth = d.Level1Register.AddressWidth;
    if (log)
      log->SendFmt(kr::csmLevel4,
                   "Level1Register (DLL callback): Addr: 0x%X, Value: %d (0x%x), TabIndex: %d, ControlIndex: %d",
                   address, value, value, info.TabIndex, info.ControlIndex);
    // Masked on the copy: the library's own record stays as it sent it.
    if (dataWidth != KR_BIT_SIZE_8 && dataWidth != KR_BIT_SIZE_16 && log)
      log->ErrorFmt("GUIChangeCallback, invalid data size: %d (should be %d or %d)", static_cast<int>(dataWidth),
                    0x1000000, 0x1000001);
    // A bad width is reported but does not stop the change; masked() then leaves the number whole.
    if (addressWidth != KR_BIT_SIZE_8 && addressWidth != KR_BIT_SIZE_16 && log)
      log->ErrorFmt("GUIChangeCallback, invalid address size: %d (should be %d or %d)",
                    static_cast<int>(addressWidth), 0x1000000, 0x1000001);
    c.Level1Register.Value = masked(value, dataWidth);
    c.Level1Register.Address = masked(address, addressWidth);
    info.HintText = copied(d.Level1Register.Hint);
    c.Level1Register.Hint = nullptr;
    break;
  }
  default:
    if (log)
      log->Error("GUIChangeCallback: Unrecognized ControlDef->Type");
    break;
  }
}

} // namespace

namespace gui_change_trampoline {

void Bind(const KrBoardApi& api, Sender updates, std::shared_ptr<std::atomic<int>> pending, TMyCodeSiteObject* log) {
  const std::lock_guard lock(bindingMutex);
  binding = {&api, std::move(updates), std::move(pending), log};
}

void Unbind() {
  // Declared before the lock so that it is destroyed after it: the old sender and counter are
  // released with the mutex already free. A callback that copied the binding earlier is not waited
  // for and may still push.
  Binding old;
  const std::lock_guard lock(bindingMutex);
  std::swap(old, binding);
}

bool Queue(KrHandle board, KrHandle dut, KrWord tab, KrWord control, const KrControlDefinition& definition) {
  const Binding target = bound();
  TMyCodeSiteObject* const log = target.log;
  TGUICallbackInfo info;
  info.BoardIndex = static_cast<int>(board);
  info.DUTIndex = static_cast<int>(dut);
  info.TabIndex = static_cast<int>(tab);
  info.ControlIndex = static_cast<int>(control);
  // The first change gets number 0. A number is used up even if the change is dropped later.
  info.Sequence = GUIChangeSequence++;
  if (log)
    log->EnterMethod(QString::asprintf("GUIChangeCallback (# %d)", info.Sequence));
  // Must precede copyTexts, which clears pointers and masks values in this copy.
  info.ControlDef = definition;
  copyTexts(info, definition, log);
  bool queued = false;
  // The counter doubles as the sign of a bound receiver; without it nothing is pushed and the
  // answer is false.
  if (target.pending) {
    // Counted before it is queued, so a load waiting for the count never
    // misses an update that is on its way.
    ++*target.pending;
    queued = target.updates.push(std::move(info));
    if (!queued) {
      // Takes back the count for an update nobody will apply; otherwise a load waiting for zero
      // would wait for it forever.
      --*target.pending;
      if (log)
        log->Error("PostMessage failed: the register window is gone");
    }
  }
  if (log)
    log->ExitMethod("GUIChangeCallback");
  return queued;
}

} // namespace gui_change_trampoline

KrBool GUIChangeCallback(KrHandle board, KrHandle dut, KrWord tab, KrWord control, KrControlDefinition* definition) {
  // One copy serves both switch calls, so the library whose callbacks are turned off is the one
  // turned on again, even if Bind or Unbind runs in between.
  const Binding target = bound();
  if (target.api)
    target.api->KrEnableCallbacks(0);
  // A null definition is skipped without returning, so that callbacks are still switched back on
  // below.
  if (definition)
    gui_change_trampoline::Queue(board, dut, tab, control, *definition);
  if (target.api)
    target.api->KrEnableCallbacks(1);
  return 1;
}
