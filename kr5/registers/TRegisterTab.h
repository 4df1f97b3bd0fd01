#pragma once

#include "kr5/acquisition/TRegisterTabPage.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QButtonGroup;
class QWidget;
class TMyCodeSiteObject;
class TRegisterControl;
class TRegisterControlHandlers;
struct TDUTInfo;

// What a register tab takes from the window it is shown in: the parent of
// its page, the change handlers of its controls, and the "User Section"
// options read when the tab is made.
struct TRegisterTabContext {
  QWidget* Parent = nullptr;
  TRegisterControlHandlers* Handlers = nullptr;
  bool DEBUGEditor = false;
  bool EEPROMEditor = false;
  // Told when the tab has gone (a rescan or a closed board takes the tabs).
  std::function<void()> Destroyed = {};
};

// One page of a DUT's register panel: a panel with the tab's controls in one
// column, and the tab that offers it in the DUT's tab set. Tabs tagged for
// debugging or the EEPROM stay hidden unless the user's options switch them
// on. User-interface thread only.
class TRegisterTab : public TRegisterTabPage {
public:
  TRegisterTab(int BoardIndex, int DUTIndex, int TabIndex, int Level, const QString& Caption, const QString& Tags,
               TDUTInfo* DUT, const TRegisterTabContext& context = {});
  ~TRegisterTab() override;
  TRegisterTab(const TRegisterTab&) = delete;
  TRegisterTab& operator=(const TRegisterTab&) = delete;

  void CreateControls(int TabIndex, int Count, const KrControlDefinition* Definitions) override;
  void UpdateMaxWidth(int Width);
  // The group that makes the tab's radio buttons of one group number
  // exclusive among themselves.
  QButtonGroup* RadioGroup(int groupNumber);

  bool Visible = false;
  int BoardIndex;
  int DUTIndex;
  int TabIndex;
  int Level;
  int Level1Count = 0;
  int NextTop = 16;
  QString Caption;
  QString Tags;
  QWidget* Panel;
  TDUTInfo* DUT;
  std::vector<std::unique_ptr<TRegisterControl>> Controls;
  // The index of this page's tab in the DUT's tab set, -1 without a set.
  int TabItem = -1;
  TRegisterControlHandlers* Handlers;
  TMyCodeSiteObject* Logger = nullptr;

private:
  void logDevice(bool constructing);
  std::map<int, QButtonGroup*> radioGroups_;
  std::function<void()> destroyed_;
};
