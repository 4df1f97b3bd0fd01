/*
 * Sets up one page of register controls: a hidden panel, its entry in the device's tab bar and the
 * controls that CreateControls builds from library definitions. The controls stack themselves
 * through the tab's shared layout state and report their widths to UpdateMaxWidth. Teardown
 * removes the controls, then the panel, then calls destroyed_ and releases the logger.
 */
#include "kr5/registers/TRegisterTab.h"

#include "kr5/acquisition/TDUTInfo.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/registers/TRegisterComboBox.h"
#include "kr5/registers/TRegisterControl.h"

#include <QButtonGroup>
#include <QTabBar>
#include <QVariant>
#include <QWidget>

TRegisterTab::TRegisterTab(int BoardIndex, int DUTIndex, int TabIndex, int Level, const QString& Caption,
                           const QString& Tags, TDUTInfo* DUT, const TRegisterTabContext& context)
    : BoardIndex(BoardIndex), DUTIndex(DUTIndex), TabIndex(TabIndex), Level(Level), Caption(Caption), Tags(Tags),
      Panel(new QWidget(context.Parent)), DUT(DUT), Handlers(context.Handlers), destroyed_(context.Destroyed) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormRegisterInterface", "Register Interface Module", false, 0);
  const TMethodLog log(Logger, "TRegisterTab constructor",
                       QString::asprintf("TRegisterTab constructor, Index: %d", TabIndex));
  // A tab without tags is always shown. A tagged one needs a matching word whose editor switch is
  // on in the context: "EEPROM" shows only with EEPROMEditor set. Case doesn't matter.
  if (Tags.isEmpty()) {
    Visible = true;
  } else {
    if (Logger)
      Logger->InfoFmt("Tags specified: %s", Tags);
    const QString tags = Tags.toLower();
    if (context.DEBUGEditor && tags.contains("debug"))
      Visible = true;
    if (context.EEPROMEditor && tags.contains("eeprom"))
      Visible = true;
  }
  Panel->hide();
  Panel->setObjectName(QString::asprintf("AdvPanel_Tab%d", TabIndex));
  Panel->setProperty("Tag", QVariant::fromValue(static_cast<void*>(this)));
  if (DUT && DUT->TabSet) {
    TabItem = DUT->TabSet->addTab(Caption);
    DUT->TabSet->setTabData(TabItem, QVariant::fromValue(static_cast<QObject*>(Panel)));
    // A tab that isn't visible still gets its entry, so TabItem is a real index either way.
    DUT->TabSet->setTabVisible(TabItem, Visible);
  }
  logDevice(true);
  // -1 means no visible tab so far, so the first visible one constructed keeps the place.
  if (Visible && DUT && DUT->FirstVisibleTab == -1)
    DUT->FirstVisibleTab = TabIndex;
}

TRegisterTab::~TRegisterTab() {
  {
    // The inner block ends the method log, which uses Logger, before the logger is released below.
    const TMethodLog log(Logger, "TRegisterTab destructor",
                         QString::asprintf("TRegisterTab destructor, Index: %d", TabIndex));
    logDevice(false);
    // Must come before the panel goes: the controls delete their own widgets, which are the
    // panel's children and would otherwise be deleted twice.
    Controls.clear();
    delete Panel;
  }
  if (destroyed_)
    destroyed_();
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

void TRegisterTab::logDevice(bool constructing) {
  if (!Logger)
    return;
  // A device without a name is logged by its index, and a tab without a device by an empty text.
  const QString device = DUT ? (DUT->Name.isEmpty() ? QString::number(DUT->Index) : DUT->Name) : QString();
  const void* panel = Panel;
  if (constructing)
    Logger->InfoFmt("TRegisterTab constructor, device: %s, TabIndex: %d, Panel Addr: 0x%p", device, TabIndex, panel);
  else
    Logger->InfoFmt("TRegisterTab destructor, device: %s, TabIndex: %d, Panel Addr: 0x%p", device, TabIndex, panel);
  Logger->Object("Panel", Panel);
}

// A definition's position in the array becomes its ControlIndex. The TabIndex parameter is only
// logged; the controls get the member of that name.
void TRegisterTab::CreateControls(int TabIndex, int Count, const KrControlDefinition* Definitions) {
  const TMethodLog log(Logger, "CreateControls", QString::asprintf("CreateControls, TabIndex: %d", TabIndex));
  for (int i = 0; i < Count; ++i) {
    const KrControlDefinition* definition = &Definitions[i];
    // A combo box needs the derived class, because the base class throws when one is updated or
    // read back.
    if (definition->Type == KrComboBox)
      Controls.push_back(std::make_unique<TRegisterComboBox>(i, this->TabIndex, this, definition));
    else
      Controls.push_back(std::make_unique<TRegisterControl>(i, this->TabIndex, this, definition));
  }
}

// The maximum belongs to the device and only grows, so it ends up as the widest control over the
// tabs that share it.
void TRegisterTab::UpdateMaxWidth(int Width) {
  const TMethodLog log(Logger, "UpdateMaxWidth");
  if (DUT && DUT->MaxWidth < Width)
    DUT->MaxWidth = Width;
}

QButtonGroup* TRegisterTab::RadioGroup(int groupNumber) {
  // The reference is to the map's own entry, which is null for a new number, so the assignment
  // below stores the group. The panel owns it as its Qt parent.
  QButtonGroup*& group = radioGroups_[groupNumber];
  if (!group)
    group = new QButtonGroup(Panel);
  return group;
}
