/*
 * Gives register tests a live window, scripted boards and builders for control records. The
 * constructor connects window and host before there is a board; open() then stores the offered
 * tabs, installs the enumeration handlers and calls start() last. The handlers return pointers
 * into the fixture's own containers, so these must not change while the library's answers are in
 * use. Changes sent to the library collect in sent, in call order.
 */
#pragma once

#include "kr5/registers/GUIChangeTrampoline.h"
#include "kr5/registers/TFormRegisterInterface.h"
#include "kr5/registers/TRegisterControl.h"
#include "kr5/registers/TRegisterTab.h"
#include "tests/support/HardwareBench.h"

#include <QTabBar>
#include <QTemporaryDir>

#include <deque>
#include <string>
#include <vector>

// One register tab a fake DUT offers: caption, tags and its controls.
struct FakeRegisterTab {
  std::string Caption;
  std::vector<KrControlDefinition> Controls;
  // The default lets a test give a tab as caption and controls alone, as in {"Clock", {...}}.
  std::string Tags = {};
};

// A control change the fake library received.
struct SentChange {
  KrHandle Board, DUT;
  KrWord Tab, Control;
  // Copied during the call, so a test can read it after the sender's record is gone.
  KrControlDefinition Definition;
};

// The register window over the board manager on the fake library, wired as
// the main window wires it: every DUT of the scripted boards offers the same
// register tabs; the library records each control change it is sent. The
// configuration folder is temporary.
class RegisterBench : public HardwareBench {
protected:
  RegisterBench() {
    TRegisterWindowSettings settings;
    settings.Api = &library.Table();
    settings.Files = {config.path(), KrVersionNumber{5, 2, 0, 118}};
    window = std::make_unique<TFormRegisterInterface>(settings);
    // The host's functions capture this plain pointer. It stays valid for them because the
    // destructor drops the hardware before the window.
    TFormRegisterInterface* const w = window.get();
    host.GUIChangeCallback = &GUIChangeCallback;
    host.RegisterPanel = w->AdvPanel;
    host.CreateRegisterTab = [w](int board, int dut, int tab, int level, const QString& caption,
                                 const QString& tags, TDUTInfo& record) {
      return w->CreateRegisterTab(board, dut, tab, level, caption, tags, record);
    };
    host.RegisterTabSetCreated = [w](QTabBar& tabSet) { w->AttachTabSet(tabSet); };
    library.On<&KrBoardApi::KrBoardRegisterControlChange>(
        [this](KrHandle board, KrHandle dut, KrWord tab, KrWord control, KrControlDefinition* definition) {
          sent.push_back({board, dut, tab, control, *definition});
          return KrBool(1);
        });
  }
  // The board manager goes first: its tab sets live in the window's panel.
  ~RegisterBench() override {
    hardware.reset();
    window.reset();
  }

  // Scans the boards, every DUT offering the tabs, and shows the selection.
  void open(std::vector<FakeBoard> boards, std::vector<FakeRegisterTab> offered) {
    // The records built below point at strings inside tabs, so tabs takes its final contents
    // first. Adding or moving a tab afterwards would leave those pointers dangling.
    tabs = std::move(offered);
    for (const FakeRegisterTab& tab : tabs) {
      Kr_Gui_Tab record{};
      record.caption = const_cast<char*>(tab.Caption.c_str());
      record.tags = const_cast<char*>(tab.Tags.c_str());
      guiTabs.push_back(record);
    }
    set = std::make_unique<FakeBoardSet>(library, std::move(boards));
    // The handles are ignored, which is what makes every DUT offer the same tabs.
    library.On<&KrBoardApi::KrBoardRegisterTabEnum>(
        [this](KrHandle, KrHandle, char** title, KrWord* count, Kr_Gui_Tab** records) -> KrBool {
          *title = const_cast<char*>(registerTitle.c_str());
          *count = static_cast<KrWord>(guiTabs.size());
          *records = guiTabs.data();
          return 1;
        });
    library.On<&KrBoardApi::KrBoardRegisterControlEnum>(
        [this](KrHandle, KrHandle, KrWord tab, KrWord* count, KrControlDefinition** definitions) -> KrBool {
          // The tab number indexes tabs directly, so it counts from 0 in the order the tabs were
          // offered.
          std::vector<KrControlDefinition>& controls = tabs[tab].Controls;
          *count = static_cast<KrWord>(controls.size());
          *definitions = controls.data();
          return 1;
        });
    // The handlers above have to be in place before this call, or the scan would find no register
    // tabs to build.
    start();
    window->Refresh();
  }
  void open(std::vector<FakeRegisterTab> offered) { open({adcBoard()}, std::move(offered)); }

  TDUTInfo& dut(std::size_t board = 0, std::size_t index = 0) { return hardware->BoardInfo[board].DUTInfo[index]; }
  // Without a DUT this takes the first one of the first board. A bad index or a page of another
  // class throws, so the test fails instead of reading a wrong object.
  TRegisterTab& tab(std::size_t index, TDUTInfo* of = nullptr) {
    return dynamic_cast<TRegisterTab&>(*(of ? *of : dut()).RegisterTabs.at(index));
  }
  TRegisterControl& control(std::size_t tabIndex, std::size_t index) { return *tab(tabIndex).Controls.at(index); }

  // Control definitions whose texts live as long as the bench.
  const char* keep(const std::string& text) { return texts.emplace_back(text).c_str(); }
  // The edit is always an enabled float with two decimal places; a test that needs something else
  // changes the returned record.
  KrControlDefinition numericEdit(const std::string& caption, double min, double max, double value) {
    KrControlDefinition d{};
    d.Type = KrNumericEdit;
    d.NumericEdit.Min = min;
    d.NumericEdit.Max = max;
    d.NumericEdit.Value = value;
    d.NumericEdit.DecimalPlaces = 2;
    d.NumericEdit.Type = KrFloat;
    d.NumericEdit.Caption = const_cast<char*>(keep(caption));
    d.NumericEdit.Enabled = 1;
    return d;
  }
  KrControlDefinition checkBox(const std::string& caption, KrBool checked) {
    KrControlDefinition d{};
    d.Type = KrCheckbox;
    d.CheckBox.Caption = const_cast<char*>(keep(caption));
    d.CheckBox.Checked = checked;
    d.CheckBox.Enabled = 1;
    return d;
  }
  KrControlDefinition slider(const std::string& caption, KrWord min, KrWord max, KrWord value) {
    KrControlDefinition d{};
    d.Type = KrSlider;
    d.Slider.Caption = const_cast<char*>(keep(caption));
    d.Slider.Min = min;
    d.Slider.Max = max;
    d.Slider.Value = value;
    d.Slider.Width = 200;
    d.Slider.Enabled = 1;
    return d;
  }
  // Static because the record carries no text that the bench would have to keep alive. One width
  // serves both data and address.
  static KrControlDefinition level1(KrWord address, KrWord value, KrBitSize width = KR_BIT_SIZE_8) {
    KrControlDefinition d{};
    d.Type = KrLevel1Register;
    d.Level1Register.Address = address;
    d.Level1Register.Value = value;
    d.Level1Register.DataWidth = width;
    d.Level1Register.AddressWidth = width;
    d.Level1Register.RegisterType = KR_REGISTER_TYPE_READ_WRITE;
    return d;
  }

  // Declared before the window and so destroyed after it; the folder is deleted from disk at that
  // point.
  QTemporaryDir config;
  // A deque, because appending to it leaves the existing strings where they are. In a vector,
  // growth would move them and the character pointers already handed out by keep() could dangle.
  std::deque<std::string> texts;
  std::string registerTitle;
  std::vector<FakeRegisterTab> tabs;
  std::vector<Kr_Gui_Tab> guiTabs;
  std::unique_ptr<FakeBoardSet> set;
  std::unique_ptr<TFormRegisterInterface> window;
  std::vector<SentChange> sent;
};
