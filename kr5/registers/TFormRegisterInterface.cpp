/*
 * Hosts the register tabs of the selected ADC and DAC DUTs and carries values both ways between
 * their controls and the board Api. A user's change arrives in a handler such as EditExited or
 * SliderChanged, and send() finds the control's tab and indices and passes its definition to the
 * Api. Changes from the Api arrive as messages at MessageHandler, which finds the control by its
 * four indices and updates it. Refresh decides which tab strip and page show, and must run after
 * the selected DUT changes. The save, load and default buttons work through one TRegisterUtility,
 * made once hardware exists.
 */
#include "kr5/registers/TFormRegisterInterface.h"

#include "kr5/acquisition/THardware.h"
#include "kr5/core/Exception.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/RichText.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/registers/ControlDefinitionDump.h"
#include "kr5/registers/GUIChangeTrampoline.h"
#include "kr5/registers/NumberEdit.h"
#include "kr5/registers/RegisterSpinEdit.h"
#include "kr5/registers/TFormRegisterDataLoad.h"
#include "kr5/registers/TFormRegisterDataSave.h"
#include "kr5/registers/TRegisterControl.h"
#include "kr5/registers/TRegisterTab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// The one live window, or null. The constructor sets it as its last step and the destructor clears
// it.
TFormRegisterInterface* FormRegisterInterface = nullptr;

namespace {

// Width in pixels of the tab strip, used for the strip itself, the pages' left edge and the
// window's width.
constexpr int kTabSetWidth = 34;

// Follows the link from tab to page to TRegisterTab: the tab's data holds the page, and the page's
// Tag property holds the tab object as a void pointer. The cast can't be checked, so Tag must have
// been stored from exactly a TRegisterTab pointer. An index without a page gives null.
TRegisterTab* tabOf(QTabBar& tabSet, int index) {
  auto* const page = qobject_cast<QWidget*>(tabSet.tabData(index).value<QObject*>());
  return page ? static_cast<TRegisterTab*>(page->property("Tag").value<void*>()) : nullptr;
}

QWidget* pageOf(QTabBar& tabSet, int index) {
  return index >= 0 && index < tabSet.count() ? qobject_cast<QWidget*>(tabSet.tabData(index).value<QObject*>())
                                              : nullptr;
}

// Gives null both for an index past the end and for an entry that isn't a TRegisterTab, so callers
// need one test for both.
TRegisterTab* tabAt(const TDUTInfo& dut, std::size_t index) {
  return index < dut.RegisterTabs.size() ? dynamic_cast<TRegisterTab*>(dut.RegisterTabs[index].get()) : nullptr;
}

} // namespace

TFormRegisterInterface::TFormRegisterInterface(TRegisterWindowSettings settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormRegisterInterface", "Register Interface Module", false, 0x3CA1FE);
  const TMethodLog log(Logger, "TFormRegisterInterface constructor");
  // A second window is refused before it builds any widget or binds the trampoline, so the first
  // one keeps its binding and its global pointer.
  if (FormRegisterInterface) {
    if (FormCodeSite && Logger)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
    throw Exception("Only one instance of FormRegisterInterface is permitted!");
  }
  setObjectName("FormRegisterInterface");
  setWindowTitle("FormRegisterInterface");
  resize(248, 596);

  auto* const buttons = new QWidget(this);
  buttons->setObjectName("AdvPanelButtons");
  auto* const row = new QHBoxLayout(buttons);
  row->setContentsMargins(8, 2, 8, 2);
  const auto button = [&](const char* name, const char* caption, const char* hint) {
    auto* const b = new QPushButton(caption, buttons);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAccessibleName(caption);
    row->addWidget(b);
    return b;
  };
  AdvGlowButtonSaveRegisters =
      button("AdvGlowButtonSaveRegisters", "Save", "Save data for all registers on all tabs.");
  AdvGlowButtonLoadRegisters =
      button("AdvGlowButtonLoadRegisters", "Load", "Load saved data for all registers on all tabs.");
  AdvGlowButtonLoadDefaults =
      button("AdvGlowButtonLoadDefaults", "Default", "Restore all registers to their default values.");
  connect(AdvGlowButtonSaveRegisters, &QPushButton::clicked, this,
          &TFormRegisterInterface::AdvGlowButtonSaveRegistersClick);
  connect(AdvGlowButtonLoadRegisters, &QPushButton::clicked, this,
          &TFormRegisterInterface::AdvGlowButtonLoadRegistersClick);
  connect(AdvGlowButtonLoadDefaults, &QPushButton::clicked, this,
          &TFormRegisterInterface::AdvGlowButtonLoadDefaultsClick);

  AdvPanel = new QWidget(this);
  AdvPanel->setObjectName("AdvPanel");
  AdvPanel->installEventFilter(this);
  auto* const column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buttons);
  column->addWidget(AdvPanel, 1);

  TimerSlider = new QTimer(this);
  TimerSlider->setObjectName("TimerSlider");
  // Single shot: each run of slider moves leads to one timeout, and SliderChanged starts the timer
  // again for the next.
  TimerSlider->setSingleShot(true);
  connect(TimerSlider, &QTimer::timeout, this, &TFormRegisterInterface::TimerSliderTimer);

  // Connects the Api's change callbacks to this window's message sender and pending counter.
  // Without an Api nothing is bound, and send() returns 0 for every control.
  if (settings_.Api)
    gui_change_trampoline::Bind(*settings_.Api, updates_.sender(), PendingGuiUpdates, Logger);
  FormRegisterInterface = this;
}

TFormRegisterInterface::~TFormRegisterInterface() {
  {
    // The inner block ends this method log before its logger is released below.
    const TMethodLog log(Logger, "TFormRegisterInterface destructor");
    // Unbound first, so that the callback route is gone before the utility and the widgets are
    // torn down.
    gui_change_trampoline::Unbind();
    RegisterUtility.reset();
    if (FormRegisterInterface == this)
      FormRegisterInterface = nullptr;
  }
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

// Makes the utility on first need and returns null as long as there is no hardware, so callers
// must test the result. The pending counter starts again from zero with the new utility; messages
// queued before that may still arrive, which is one reason why MessageHandler never takes the
// counter below zero.
TRegisterUtility* TFormRegisterInterface::Utility() {
  if (!RegisterUtility && THardware::Instance) {
    RegisterUtility = std::make_unique<TRegisterUtility>(THardware::Instance, settings_.Api, settings_.Files,
                                                         PendingGuiUpdates);
    PendingGuiUpdates->store(0);
  }
  return RegisterUtility.get();
}

void TFormRegisterInterface::showEvent(QShowEvent* event) {
  const TMethodLog log(Logger, "FormShow");
  Utility();
  QWidget::showEvent(event);
}

// Lays the pages out whenever AdvPanel changes size, since no layout manages its children. The
// event is passed on and not consumed.
bool TFormRegisterInterface::eventFilter(QObject* watched, QEvent* event) {
  if (watched == AdvPanel && event->type() == QEvent::Resize)
    layoutPages();
  return QWidget::eventFilter(watched, event);
}

// Builds a tab for the caller, who owns it. AdvPanel is handed over as the parent, and this window
// as the handler of the controls' events.
std::unique_ptr<TRegisterTabPage> TFormRegisterInterface::CreateRegisterTab(int boardIndex, int dutIndex,
                                                                           int tabIndex, int level,
                                                                           const QString& caption,
                                                                           const QString& tags, TDUTInfo& dut) {
  TRegisterTabContext context;
  context.Parent = AdvPanel;
  context.Handlers = this;
  context.DEBUGEditor = settings_.DEBUGEditor;
  context.EEPROMEditor = settings_.EEPROMEditor;
  context.Destroyed = settings_.RegisterTabDestroyed;
  return std::make_unique<TRegisterTab>(boardIndex, dutIndex, tabIndex, level, caption, tags, &dut, context);
}

void TFormRegisterInterface::AttachTabSet(QTabBar& tabSet) {
  tabSet.setParent(AdvPanel);
  tabSet.setFixedWidth(kTabSetWidth);
  // ActiveTab remembers the tab shown last, with -1 for none yet.
  tabSet.setProperty("ActiveTab", -1);
  QTabBar* const set = &tabSet;
  // currentChanged comes after the change and tells only the new index, so the old one is taken
  // from ActiveTab. The order matters: going from tab 0 to tab 2, the first call reads 0 into
  // PrevTabIndex, the second hides page 0 and shows page 2, and only then does ActiveTab become 2.
  connect(set, &QTabBar::currentChanged, this, [this, set] {
    AdvOfficeTabSetChanging(set);
    AdvOfficeTabSetChange(set);
    set->setProperty("ActiveTab", set->currentIndex());
  });
}

// The visible tab set on the left, the pages beside it.
void TFormRegisterInterface::layoutPages() {
  const QRect area = AdvPanel->rect();
  bool tabSetShown = false;
  for (QTabBar* tabSet : AdvPanel->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
    tabSet->setGeometry(0, 0, kTabSetWidth, area.height());
    // isVisibleTo tells whether the strip would show once the panel does, so the layout is also
    // right before the window is on screen.
    tabSetShown = tabSetShown || tabSet->isVisibleTo(AdvPanel);
  }
  // With a strip shown in a panel 248 wide, the pages start at 34 and are 214 wide; with none they
  // take the full width. Hidden pages get the same rectangle, so they already fit when they are
  // shown.
  const int left = tabSetShown ? kTabSetWidth : 0;
  for (QWidget* child : AdvPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!qobject_cast<QTabBar*>(child))
      child->setGeometry(left, 0, std::max(area.width() - left, 0), area.height());
}

// Brings up one selected DUT's tabs, with texts that tell the log which of the two DUTs was
// concerned. A DUT that is null or has no tabs or no tab set changes nothing on screen.
void TFormRegisterInterface::refreshPass(TDUTInfo* dut, const char* noneText, const char* noTabsText,
                                         const char* firstText) {
  if (!dut) {
    if (Logger)
      Logger->Info(noneText);
    return;
  }
  // A DUT without register tabs is normal and shows nothing. Only tabs
  // without their tab set are an error: a logged error also ends a running
  // capture, so it must not be raised for an ordinary selection.
  if (dut->RegisterTabs.empty())
    return;
  if (!dut->TabSet) {
    if (Logger)
      Logger->Error(noTabsText);
    return;
  }
  QTabBar& set = *dut->TabSet;
  // With a single tab there is nothing to choose, so the strip is hidden and the page shown
  // directly.
  if (dut->RegisterTabs.size() == 1) {
    set.hide();
    if (QWidget* page = pageOf(set, 0))
      page->show();
    return;
  }
  int first = dut->FirstVisibleTab;
  // A DUT with several tabs should name its first visible one; a negative index is logged and tab
  // 0 is used.
  if (first < 0) {
    first = 0;
    if (Logger)
      Logger->Error(firstText);
  }
  {
    // Signals are blocked so that the tab change handlers don't run for this selection. ActiveTab
    // must then be set by hand, or the next click would hide the wrong page; the pages themselves
    // are switched in the loop below.
    const QSignalBlocker quiet(set);
    set.setCurrentIndex(first);
    set.setProperty("ActiveTab", first);
  }
  // Needs no null test, since Refresh takes the DUT from this same object and passes null when
  // there is no hardware.
  THardware* const hardware = THardware::Instance;
  for (TBoardInfo& board : hardware->BoardInfo)
    for (TDUTInfo& other : board.DUTInfo) {
      if (!other.TabSet)
        continue;
      // Every other DUT's strip and pages are hidden, on all boards, because they share AdvPanel
      // and would otherwise lie over each other.
      if (&other != dut) {
        if (Logger)
          Logger->InfoFmt("Hiding %s", other.TabSet->objectName());
        other.TabSet->hide();
        for (int i = 0; i < other.TabSet->count(); ++i)
          if (QWidget* page = pageOf(*other.TabSet, i))
            page->hide();
      } else {
        if (Logger)
          Logger->InfoFmt("Displaying %s", set.objectName());
        set.show();
        for (int i = 0; i < set.count(); ++i)
          if (QWidget* page = pageOf(set, i))
            page->setVisible(i == set.currentIndex());
      }
    }
}

// Takes over the hardware's present selection, shows its tabs and fits the window to them. Without
// hardware both selections become null, and the passes only log that.
void TFormRegisterInterface::Refresh() {
  const TMethodLog log(Logger, "Refresh");
  THardware* const hardware = THardware::Instance;
  SelectedADCDUT = hardware ? hardware->SelectedADCDUT : nullptr;
  SelectedDACDUT = hardware ? hardware->SelectedDACDUT : nullptr;
  // Choosing another channel changes the selected DUT without a board
  // manager's hardware change: the data files follow the DUT shown here.
  if (RegisterUtility)
    RegisterUtility->FindAttachedHardware();
  refreshPass(SelectedADCDUT, "SelectedADCDUT == NULL!", "SelectedADCDUT->RegisterTabs == NULL!",
              "FirstVisibleTab < 0");
  // This pass runs last, so when the ADC and the DAC are different DUTs with several tabs each,
  // the DAC's strip and pages stay up and the ADC's are hidden. The width below is likewise taken
  // from the DAC first.
  refreshPass(SelectedDACDUT, "SelectedDACDUT == NULL!", "SelectedDACDUT->RegisterTabs == NULL!",
              "DAC FirstVisibleTab < 0");
  // The window takes the width its DUT's widest control needs.
  for (TDUTInfo* dut : {SelectedDACDUT, SelectedADCDUT})
    if (dut && dut->TabSet && dut->MaxWidth > 0) {
      // A MaxWidth of 200 gives 200 + 34 + 13 = 247 pixels. It is set as the minimum too, so the
      // user can't make the window narrower than the controls need.
      setMinimumWidth(dut->MaxWidth + kTabSetWidth + 13);
      resize(dut->MaxWidth + kTabSetWidth + 13, height());
      break;
    }
  layoutPages();
}

void TFormRegisterInterface::AdvOfficeTabSetChanging(QTabBar* tabSet) {
  const TMethodLog log(Logger, "AdvOfficeTabSetChanging");
  if (!tabSet)
    return;
  // Must run before ActiveTab is overwritten, as AdvOfficeTabSetChange uses PrevTabIndex to hide
  // the page being left.
  PrevTabIndex = tabSet->property("ActiveTab").toInt();
  if (Logger) {
    const QWidget* page = pageOf(*tabSet, PrevTabIndex);
    Logger->InfoFmt("Setting PrevTabIndex to %d (Panel %s)", PrevTabIndex, page ? page->objectName() : QString());
  }
}

void TFormRegisterInterface::AdvOfficeTabSetChange(QTabBar* tabSet) {
  const TMethodLog log(Logger, "AdvOfficeTabSetChange");
  if (!tabSet) {
    if (Logger)
      Logger->Error("TabSet is NULL!");
    return;
  }
  const int active = tabSet->currentIndex();
  QWidget* const page = pageOf(*tabSet, active);
  if (Logger)
    Logger->InfoFmt("New active tab index: %d (Panel %s)", active, page ? page->objectName() : QString());
  // PrevTabIndex is -1 on the first change of a strip that had no active tab, and may lie past the
  // end if the strip now has fewer tabs; in both cases there is no page to hide.
  if (PrevTabIndex >= 0 && PrevTabIndex < tabSet->count())
    if (QWidget* previous = pageOf(*tabSet, PrevTabIndex)) {
      if (Logger)
        Logger->InfoFmt("Previous tab index:   %d (Panel %s)", PrevTabIndex, previous->objectName());
      previous->hide();
    }
  // A tab whose Visible flag is off is hidden in the strip, and its page stays hidden with it.
  // Finding the tab object means that its page exists too, because tabOf reaches it through that
  // page, so page needs no test here.
  if (TRegisterTab* tab = tabOf(*tabSet, active)) {
    tabSet->setTabVisible(active, tab->Visible);
    page->setVisible(tabSet->isTabVisible(active));
  }
  layoutPages();
}

// Checks the four indices from the outside in, each against the container the previous one led to,
// and logs the first that is out of range. The result is null then; otherwise it is a pointer to a
// control the tab still owns, so it shouldn't be kept beyond the tab's life.
TRegisterControl* TFormRegisterInterface::GetRegisterControl(int BoardIndex, int DUTIndex, int TabIndex,
                                                             int ControlIndex) {
  const TMethodLog log(Logger, "GetRegisterControl",
                       QString::asprintf("GetRegisterControl: BoardIndex: %d, DUTIndex: %d, TabIndex: %d, "
                                         "ControlIndex: %d",
                                         BoardIndex, DUTIndex, TabIndex, ControlIndex));
  const auto fail = [this](const char* text) -> TRegisterControl* {
    if (Logger)
      Logger->Error(text);
    return nullptr;
  };
  THardware* const hardware = THardware::Instance;
  // The board index must fit both BoardCount and the size of BoardInfo, since the two may differ.
  if (!hardware || BoardIndex < 0 || BoardIndex >= hardware->BoardCount ||
      BoardIndex >= static_cast<int>(hardware->BoardInfo.size()))
    return fail("GetRegisterControl: BoardIndex out of range");
  TBoardInfo& board = hardware->BoardInfo[BoardIndex];
  if (DUTIndex < 0 || DUTIndex >= static_cast<int>(board.DUTInfo.size()))
    return fail("GetRegisterControl: DUTIndex out of range");
  TDUTInfo& dut = board.DUTInfo[DUTIndex];
  TRegisterTab* const tab = TabIndex < 0 ? nullptr : tabAt(dut, static_cast<std::size_t>(TabIndex));
  if (!tab)
    return fail("GetRegisterControl: TabIndex out of range");
  if (ControlIndex < 0 || ControlIndex >= static_cast<int>(tab->Controls.size()))
    return fail("GetRegisterControl: ControlIndex out of range");
  return tab->Controls[ControlIndex].get();
}

// Finds a register by its visual control. A null pointer is turned away first, because registers
// without a visual control would match it.
TRegisterTab* TFormRegisterInterface::SearchForTabAndControl(const QWidget* Control,
                                                             TRegisterControl*& RegisterControl, int& TabIndex,
                                                             int& ControlIndex) {
  const TMethodLog log(Logger, "SearchForTabAndControl");
  if (!Control)
    return nullptr;
  return findSelected([Control](const TRegisterControl& c) { return c.Control == Control; }, RegisterControl,
                      TabIndex, ControlIndex);
}

// Looks through the selected ADC DUT first, then the selected DAC DUT, and stops at the first
// match; controls of other DUTs aren't found. Without a match the result is null and the three
// output arguments keep their values.
TRegisterTab* TFormRegisterInterface::findSelected(const std::function<bool(const TRegisterControl&)>& match,
                                                   TRegisterControl*& RegisterControl, int& TabIndex,
                                                   int& ControlIndex) const {
  THardware* const hardware = THardware::Instance;
  if (!hardware)
    return nullptr;
  for (TDUTInfo* dut : {hardware->SelectedADCDUT, hardware->SelectedDACDUT}) {
    if (!dut)
      continue;
    for (std::size_t t = 0; t < dut->RegisterTabs.size(); ++t) {
      TRegisterTab* const tab = tabAt(*dut, t);
      if (!tab)
        continue;
      for (std::size_t c = 0; c < tab->Controls.size(); ++c)
        if (match(*tab->Controls[c])) {
          RegisterControl = tab->Controls[c].get();
          // The index counts all entries of RegisterTabs, also those skipped above, so it is the
          // same number that GetRegisterControl and the Api call use.
          TabIndex = static_cast<int>(t);
          ControlIndex = static_cast<int>(c);
          return tab;
        }
    }
  }
  return nullptr;
}

// Reads the control's present state and passes it to the Api with the indices that name it. The
// result is the Api's own, or 0 if the control isn't on a selected DUT or there is no Api function
// to call.
int TFormRegisterInterface::send(TRegisterControl& control, int action) {
  TRegisterControl* found = nullptr;
  int tabIndex = 0;
  int controlIndex = 0;
  // Found by the object, not its visual control: a level-1 register has
  // none, only its bit editor.
  TRegisterTab* const tab = findSelected([&control](const TRegisterControl& c) { return &c == &control; }, found,
                                         tabIndex, controlIndex);
  if (!tab) {
    if (Logger)
      Logger->Error("Tab not found");
    return 0;
  }
  // A copy, so the action set below goes to the Api without marking the control's own definition.
  KrControlDefinition definition = *found->GetUpdatedControlDefinition();
  // Zero means no action. Only the level-1 handlers pass one, as the field belongs to the
  // Level1Register part of the definition.
  if (action)
    definition.Level1Register.Action = static_cast<KrRegisterAction>(action);
  if (!settings_.Api || !settings_.Api->KrBoardRegisterControlChange)
    return 0;
  return settings_.Api->KrBoardRegisterControlChange(tab->BoardIndex, tab->DUTIndex, tabIndex, controlIndex,
                                                     &definition);
}

// Checks a spin or numeric edit against its limits; other kinds mustn't be passed, because
// whatever isn't a spin edit is read as a numeric one. With limits 0 to 10 and a value of 12, the
// edit is set to 10, the user is told, and OutOfRange makes the caller skip its send.
TFormRegisterInterface::RangeCheck TFormRegisterInterface::checkRange(TRegisterControl& control, bool alwaysFocus) {
  const KrControlDefinition& d = *control.GetUpdatedControlDefinition();
  const bool spin = control.Type == ctSpinEdit;
  const double min = spin ? d.SpinEdit.Min : d.NumericEdit.Min;
  const double max = spin ? d.SpinEdit.Max : d.NumericEdit.Max;
  const double value = spin ? d.SpinEdit.Value : d.NumericEdit.Value;
  // Equal limits, such as 0 and 0, mean that the control has no range, so any value passes.
  if (min == max || (value >= min && value <= max))
    return InRange;
  const QString caption = control.CaptionLabel ? control.CaptionLabel->text() : QString();
  const bool low = value < min;
  const double bound = low ? min : max;
  const QString message = low ? QString::asprintf("%s is out of range low (min = %.2f)", qPrintable(caption), min)
                              : QString::asprintf("%s is out of range high (max = %.2f)", qPrintable(caption), max);
  if (spin) {
    // Without the blocker, setting the corrected value would raise the change signal and bring
    // SpinEditChanged back in here.
    const QSignalBlocker quiet(control.Control);
    static_cast<RegisterSpinEdit*>(control.Control)->setValue(std::trunc(bound));
  } else {
    static_cast<NumberEdit*>(control.Control)->setNumber(bound);
  }
  UiServices::Current().MessageBox(message, "Kestrion 5", UiServices::mkInformation, UiServices::mbOK);
  // Brings the control's own tab to the front, since the user may have left it by clicking another
  // tab and a control on a hidden page can't be given the focus.
  if (TRegisterTab* tab = control.RegisterTab; tab && tab->DUT && tab->DUT->TabSet && tab->TabItem >= 0)
    tab->DUT->TabSet->setCurrentIndex(tab->TabItem);
  // Comes after the message box, which takes the focus while it is open. A spin edit always gets
  // it back; an edit that was left gets it only if this window is visible and wider than 10
  // pixels.
  if (alwaysFocus || (isVisible() && width() > 10))
    control.Control->setFocus();
  return OutOfRange;
}

// Runs when an edit loses the focus, so a number is checked and sent once it is complete and not
// at each key. The value is sent on each exit, changed or not.
void TFormRegisterInterface::EditExited(TRegisterControl& control) {
  const TMethodLog log(Logger, "EditExited");
  if (Logger)
    Logger->InfoFmt("TabIndex: %d, ControlIndex: %d", control.TabIndex, control.ControlIndex);
  if (checkRange(control, false) == InRange)
    send(control);
}

void TFormRegisterInterface::SpinEditChanged(TRegisterControl& control) {
  const TMethodLog log(Logger, "SpinEditChanged");
  if (checkRange(control, true) == InRange)
    send(control);
}

void TFormRegisterInterface::ComboBoxChanged(TRegisterControl& control) {
  const TMethodLog log(Logger, "ComboBoxChanged");
  // Reading the updated definition takes in the new choice before it is logged. The dump after the
  // call shows the stored definition, so the two log entries can be compared.
  DumpControlDefinition(Logger, *control.GetUpdatedControlDefinition(), "Before KrBoardRegisterControlChange", false,
                        DumpMessageType::RegisterWindow);
  send(control);
  DumpControlDefinition(Logger, control.ControlDefinition, "After KrBoardRegisterControlChange", false,
                        DumpMessageType::RegisterWindow);
}

void TFormRegisterInterface::ButtonClicked(TRegisterControl& control) {
  const TMethodLog log(Logger, "ButtonClicked");
  send(control);
}

void TFormRegisterInterface::CheckBoxClicked(TRegisterControl& control) {
  const TMethodLog log(Logger, "CheckBoxClicked");
  send(control);
}

void TFormRegisterInterface::RadioButtonClicked(TRegisterControl& control) {
  const TMethodLog log(Logger, "RadioButtonClicked");
  send(control);
}

void TFormRegisterInterface::SliderChanged(TRegisterControl& control) {
  const TMethodLog log(Logger, "SliderChanged");
  // Only the last move within the pause is sent.
  PendingSlider = control.Control;
  // Each move starts the pause of 250 ms afresh: moves at 0, 100 and 200 ms lead to one send at
  // about 450 ms. The position is read from the control at that time, so the final one is sent.
  TimerSlider->stop();
  TimerSlider->setInterval(250);
  TimerSlider->start();
}

void TFormRegisterInterface::TimerSliderTimer() {
  const TMethodLog log(Logger, "TimerSliderTimer");
  TimerSlider->stop();
  TRegisterControl* found = nullptr;
  int tabIndex = 0;
  int controlIndex = 0;
  // Looked up again: a rescan meanwhile may have taken the slider away.
  if (PendingSlider && SearchForTabAndControl(PendingSlider, found, tabIndex, controlIndex))
    send(*found);
  else if (Logger)
    Logger->Error("Tab not found");
}

void TFormRegisterInterface::Level1ReadClicked(TRegisterControl& control) {
  const TMethodLog log(Logger, "Level1ReadClicked");
  send(control, KR_REGISTER_ACTION_READ);
  if (Logger)
    Logger->SendFmt(kr::csmLevel6, "Reading Address (%d); Value is %d", control.ControlDefinition.Level1Register.Address,
                    control.ControlDefinition.Level1Register.Value);
}

// Reports success only if the Api answers exactly 1. A control that isn't found or a missing Api
// gives 0 and so counts as a failed write.
bool TFormRegisterInterface::Level1WriteClicked(TRegisterControl& control) {
  const TMethodLog log(Logger, "Level1WriteClicked");
  const KrControlDefinition& d = *control.GetUpdatedControlDefinition();
  if (Logger)
    Logger->SendFmt(kr::csmLevel6, "Writing Value (%d) to Address %d", d.Level1Register.Value,
                    d.Level1Register.Address);
  return send(control, KR_REGISTER_ACTION_WRITE) == 1;
}

// Applies one change from the Api to the control it names. The message is taken by value, so its
// texts and definition stay valid until the handler returns. An update whose control no longer
// exists is logged and dropped.
void TFormRegisterInterface::MessageHandler(TGUICallbackInfo info) {
  TRegisterControl* const control = GetRegisterControl(info.BoardIndex, info.DUTIndex, info.TabIndex,
                                                       info.ControlIndex);
  if (!control) {
    if (Logger)
      Logger->Error("NewFormMessageHandler: RegisterControl is NULL!");
  } else {
    const TMethodLog log(Logger, "NewFormMessageHandler: WM_USER_GUI_UPDATE",
                         QString::asprintf("NewFormMessageHandler: WM_USER_GUI_UPDATE (# %d)", info.Sequence));
    // The definition holds plain text pointers, so they are aimed at this message's own buffers
    // before use. Only the fields a kind really has are set: a text takes just the caption, a
    // level-1 register just the hint.
    KrControlDefinition& d = info.ControlDef;
    char* const caption = info.CaptionText.data();
    char* const hint = info.HintText.data();
    char* const units = info.UnitsText.data();
    std::vector<QByteArray> itemTexts;
    std::vector<char*> itemList;
    switch (d.Type) {
    case KrNumericEdit:
      d.NumericEdit.Caption = caption, d.NumericEdit.Hint = hint, d.NumericEdit.Units = units;
      break;
    case KrSpinEdit:
      d.SpinEdit.Caption = caption, d.SpinEdit.Hint = hint, d.SpinEdit.Units = units;
      break;
    case KrComboBox:
      d.ComboBox.Caption = caption, d.ComboBox.Hint = hint, d.ComboBox.Units = units;
      break;
    case KrButton:
      d.Button.Caption = caption, d.Button.Hint = hint;
      break;
    case KrText:
      d.Text.Text = caption;
      break;
    case KrCheckbox:
      d.CheckBox.Caption = caption, d.CheckBox.Hint = hint;
      break;
    case KrRadioButton:
      d.RadioButton.Caption = caption, d.RadioButton.Hint = hint;
      break;
    case KrSlider:
      d.Slider.Caption = caption, d.Slider.Hint = hint, d.Slider.Units = units;
      break;
    case KrLevel1Register:
      d.Level1Register.Hint = hint;
      break;
    default:
      break;
    }
    // An update of another kind than the control's own is not applied.
    if (ControlTypeOf(d.Type) == control->Type) {
      // Combo box items travel separately from the definition; null tells the control that this
      // update brought none.
      control->UpdateControl(&d, info.ComboItems ? &*info.ComboItems : nullptr, true);
    } else if (Logger) {
      Logger->ErrorFmt("NewFormMessageHandler: update of kind %d for a control of kind %d", static_cast<int>(d.Type),
                       control->Type);
    }
  }
  // Takes one off the pending count, also for updates that were dropped, so they don't leave it
  // too high. A failed exchange reloads pending and the loop tests it again, so another thread's
  // change isn't lost: 3 becomes 2, and 0 stays 0.
  int pending = PendingGuiUpdates->load();
  while (pending > 0 && !PendingGuiUpdates->compare_exchange_weak(pending, pending - 1)) {
  }
}

void TFormRegisterInterface::AdvGlowButtonSaveRegistersClick() {
  const TMethodLog log(Logger, "AdvGlowButtonSaveClick");
  // Without hardware there is no utility, and the button does nothing. The dialog lives on the
  // stack and ends before the utility it refers to; the load button works the same way.
  if (TRegisterUtility* utility = Utility()) {
    TFormRegisterDataSave dialog(nullptr, *utility);
    UiServices::Current().ShowModal(dialog);
  }
}

void TFormRegisterInterface::AdvGlowButtonLoadRegistersClick() {
  const TMethodLog log(Logger, "AdvGlowButtonLoadRegistersClick");
  if (TRegisterUtility* utility = Utility()) {
    TFormRegisterDataLoad dialog(nullptr, *utility);
    UiServices::Current().ShowModal(dialog);
  }
}

void TFormRegisterInterface::AdvGlowButtonLoadDefaultsClick() {
  const TMethodLog log(Logger, "AdvGlowButtonLoadDefaultsClick");
  TRegisterUtility* const utility = Utility();
  if (!utility)
    return;
  // LoadRegisterData wants a document, and no editor is open here, so a temporary one carries the
  // default comment.
  QTextDocument comment;
  comment.setPlainText(utility->DefaultComment);
  // The load dialog leaves the default file out of its list, so this button is the way to load it
  // from this window.
  utility->LoadRegisterData(utility->RegisterFolder + utility->DefaultFileName, comment);
}

// Saves the registers as the default file, with the default comment. It uses a temporary utility
// without the pending counter, so the window's own utility is neither created nor changed, and
// without hardware it does nothing.
void TFormRegisterInterface::WriteDefaultRegisters() {
  if (!THardware::Instance)
    return;
  TRegisterUtility utility(THardware::Instance, settings_.Api, settings_.Files);
  QTextDocument comment;
  comment.setPlainText(utility.DefaultComment);
  utility.SaveRegisterData(utility.DefaultFileName, comment, true);
}
