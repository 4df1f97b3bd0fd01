/*
 * Builds a channel's row of controls and turns state calls into what it displays. The constructor
 * makes the actions first, then tool buttons that take their icon, enabled and checked state from
 * them, so later calls change the action and its button follows. ShowState and ShowName both write
 * the caption through showLabel. User choices leave the row as action triggers, control signals or
 * selectRequested, while ShowDisplayed and ResetBrightness block signals so that a state set from
 * outside does not come back as a user request.
 */
#include "kr5/channels/TChannelRow.h"

#include "kr5/channelmodel/ShownChannelName.h"
#include "kr5/core/CommonUtility.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

std::map<QStyle::StandardPixmap, QIcon>& iconsShared() {
  static std::map<QStyle::StandardPixmap, QIcon> icons;
  return icons;
}

// The style makes a new icon, its images read at every size, each time it
// is asked; every row of every plot shows the same few, so the rows share
// one of each (the program's style sheets set no icons of their own). They
// go with the application, whose images they are.
QIcon sharedIcon(const QWidget* owner, QStyle::StandardPixmap pixmap) {
  std::map<QStyle::StandardPixmap, QIcon>& icons = iconsShared();
  // An empty map means the first icon since the start or since the last clean-up. The entry added
  // below fills it, so the routine is registered once per application object.
  if (icons.empty())
    qAddPostRoutine([] { iconsShared().clear(); });
  // The pixmap alone is the key, so the style of the first widget to ask supplies the icon for
  // every later one.
  auto found = icons.find(pixmap);
  if (found == icons.end())
    found = icons.emplace(pixmap, owner->style()->standardIcon(pixmap)).first;
  return found->second;
}

// A row's buttons are too narrow for captions: each shows its icon, and its
// caption and hint show in the tool tip and to screen readers.
QAction* makeAction(QWidget* owner, const char* caption, const char* hint,
                    QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
  auto* action = new QAction(QString::fromUtf8(caption), owner);
  action->setToolTip(QString::fromUtf8(hint));
  action->setStatusTip(QString::fromUtf8(hint));
  // SP_CustomBase, the default argument, means no icon here. ActionGanged and ActionSelected are
  // made that way, as they get no button in this row.
  if (icon != QStyle::SP_CustomBase)
    action->setIcon(sharedIcon(owner, icon));
  return action;
}

} // namespace

TChannelRow::TChannelRow(QWidget* owner) : QWidget(owner) {
  setFixedSize(kWidth, kHeight);
  QFont rowFont(QStringLiteral("Liberation Sans"));
  rowFont.setPointSize(8);
  setFont(rowFont);

  AdvPanel = new QFrame(this);
  AdvPanel->setFrameShape(QFrame::Box);
  // The row has no layout of its own: the panel fills it only because both have the same fixed
  // size, so the two sizes must change together.
  AdvPanel->setFixedSize(kWidth, kHeight);
  auto* column = new QVBoxLayout(AdvPanel);
  column->setContentsMargins(4, 2, 4, 2);

  auto* caption = new QHBoxLayout;
  LabelName = new QLabel(QStringLiteral("Unnamed"), AdvPanel);
  LabelName->setToolTip(QStringLiteral("Click to make this the active channel"));
  // An explicit minimum replaces the text width as the label's lower limit, so a long name is cut
  // off instead of pushing the destination button out of the fixed row.
  LabelName->setMinimumWidth(10);
  HTMLRadioButtonSelected = new QRadioButton(AdvPanel);
  // A checked auto-exclusive button cannot be unchecked by a click, even when it is the only one
  // under its parent.
  HTMLRadioButtonSelected->setAutoExclusive(false);
  HTMLRadioButtonSelected->setToolTip(QStringLiteral("This channel is the signal destination when selected"));
  HTMLRadioButtonSelected->setAccessibleName(QStringLiteral("Signal Destination"));
  caption->addWidget(LabelName, 1);
  caption->addWidget(HTMLRadioButtonSelected);
  column->addLayout(caption);

  ActionViewHide = makeAction(this, "Display Channel", "Display or hide channel", QStyle::SP_FileDialogContentsView);
  ActionViewHide->setCheckable(true);
  ActionViewHide->setChecked(true);
  ActionLoad = makeAction(this, "Load", "Load channel data from a file", QStyle::SP_DialogOpenButton);
  ActionSave = makeAction(this, "Save", "Save the current channel to a file", QStyle::SP_DialogSaveButton);
  ActionImport = makeAction(this, "Import Data", "Import Kestrion 4 data or a single/double column ASCII data file",
                            QStyle::SP_ArrowDown);
  ActionExport = makeAction(this, "Export Data", "Export plot data to an ASCII raw data file", QStyle::SP_ArrowUp);
  ActionEdit = makeAction(this, "Edit", "Edit information about this channel", QStyle::SP_FileDialogInfoView);
  ActionClear = makeAction(this, "Clear Data", "Clear channel data", QStyle::SP_TrashIcon);
  ActionReset = makeAction(this, "Reset", "Reset channel color and style", QStyle::SP_BrowserReload);
  ActionGanged = makeAction(this, "Gang", "Gang brightness controls for all channels with this button checked");
  ActionGanged->setCheckable(true);
  ActionSelected = makeAction(this, "Select", "This channel is a signal destination when selected");

  // The captions are short ("Load", "Save"); the spoken names say on what
  // they act, so that they are not taken for the plot's or the main
  // window's commands of the same caption.
  const struct {
    QAction* action;
    const char* spokenName;
  } buttons[] = {{ActionViewHide, "Display Channel"},   {ActionLoad, "Load Channel Data"},
                 {ActionSave, "Save Channel Data"},     {ActionImport, "Import ASCII Data Into Channel"},
                 {ActionExport, "Export Channel Data"}, {ActionEdit, "Edit Channel Information"},
                 {ActionClear, "Clear Channel Data"},   {ActionReset, "Reset Channel Color and Style"}};
  auto* tools = new QHBoxLayout;
  for (const auto& each : buttons) {
    auto* button = new QToolButton(AdvPanel);
    // The button follows its action from here on, so ShowState enables and disables actions only
    // and never touches these buttons.
    button->setDefaultAction(each.action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAccessibleName(QString::fromUtf8(each.spokenName));
    tools->addWidget(button);
    if (each.action == ActionViewHide)
      AdvGlowButtonHide = button;
  }
  column->addLayout(tools);

  VrSliderChannel = new QSlider(Qt::Horizontal, AdvPanel);
  // The range must come before the value: a new slider ends at 99 and would cut 128 down to that.
  VrSliderChannel->setRange(0, 255);
  VrSliderChannel->setValue(128);
  VrSliderChannel->setToolTip(QStringLiteral("Slide to control channel brightness"));
  VrSliderChannel->setAccessibleName(QStringLiteral("Channel Brightness"));
  column->addWidget(VrSliderChannel);

  auto* look = new QHBoxLayout;
  AdvOfficeColorSelectorChannel = new QToolButton(AdvPanel);
  AdvOfficeColorSelectorChannel->setToolTip(QStringLiteral("Select channel color"));
  AdvOfficeColorSelectorChannel->setAccessibleName(QStringLiteral("Channel Color"));
  AdvOfficePenStyleSelectorChannel = new QComboBox(AdvPanel);
  AdvOfficePenStyleSelectorChannel->addItems({QStringLiteral("Solid"), QStringLiteral("Square Dots"),
                                              QStringLiteral("Dash"), QStringLiteral("Dash Dot"),
                                              QStringLiteral("Dash Dot Dot")});
  // Index 4 is the fifth item, "Dash Dot Dot". The position is what counts, so adding or
  // reordering styles changes the starting one.
  AdvOfficePenStyleSelectorChannel->setCurrentIndex(4);
  AdvOfficePenStyleSelectorChannel->setToolTip(QStringLiteral("Select channel line style"));
  AdvOfficePenStyleSelectorChannel->setAccessibleName(QStringLiteral("Channel Line Style"));
  look->addWidget(AdvOfficeColorSelectorChannel);
  look->addWidget(AdvOfficePenStyleSelectorChannel, 1);
  column->addLayout(look);
  column->addStretch(1);

  // toggled also fires when code checks the button, so a caller that only wants to show the state
  // has to block the button's signals.
  connect(HTMLRadioButtonSelected, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked)
      emit selectRequested(HTMLRadioButtonSelected);
  });
  connect(ActionSelected, &QAction::triggered, this, [this] { emit selectRequested(ActionSelected); });
}

// Load, import, clear and reset are not in the list and keep their state, so an empty channel can
// still be filled. hasData alone chooses the caption, and samples is ignored without it: "Ch 1"
// then has "(no samples)" as its suffix.
void TChannelRow::ShowState(const QString& channelName, int samples, bool hasData) {
  for (QAction* action : {ActionGanged, ActionViewHide, ActionSave, ActionExport, ActionEdit})
    action->setEnabled(hasData);
  for (QWidget* widget :
       {static_cast<QWidget*>(LabelName), static_cast<QWidget*>(VrSliderChannel),
        static_cast<QWidget*>(AdvOfficeColorSelectorChannel), static_cast<QWidget*>(AdvOfficePenStyleSelectorChannel)})
    widget->setEnabled(hasData);
  const QString count =
      hasData ? QStringLiteral("(%1 samples)").arg(FormatValue(QStringLiteral("%0.0n"), static_cast<double>(samples)))
              : QStringLiteral("(no samples)");
  showLabel(channelName, count);
}

// The empty suffix drops the sample count from the caption until the next ShowState.
void TChannelRow::ShowName(const QString& channelName) { showLabel(channelName, {}); }

// A channel imported from a file is named by the file's path; the row shows
// the file's own name, and the whole path where the pointer rests on it.
void TChannelRow::showLabel(const QString& channelName, const QString& suffix) {
  const auto withSuffix = [&suffix](const QString& name) {
    return suffix.isEmpty() ? name : name + QLatin1Char(' ') + suffix;
  };
  LabelName->setText(withSuffix(ShownChannelName(channelName)));
  LabelName->setToolTip(withSuffix(channelName));
}

// The name is bold in both cases; only italic and underline tell the active channel. The label's
// own font is copied and changed, which keeps its family and size.
void TChannelRow::ShowActive(bool active) {
  QFont font = LabelName->font();
  font.setBold(true);
  font.setItalic(active);
  font.setUnderline(active);
  LabelName->setFont(font);
}

void TChannelRow::ShowDisplayed(bool displayed) {
  // The blocker must be a named variable: it holds the signals back until the end of the function,
  // past setChecked.
  const QSignalBlocker blocker(ActionViewHide);
  ActionViewHide->setChecked(displayed);
}

// Goes to the top of the range, 255, not to the constructor's 128. As valueChanged stays silent,
// the caller has to apply the new brightness itself.
void TChannelRow::ResetBrightness() {
  const QSignalBlocker blocker(VrSliderChannel);
  VrSliderChannel->setValue(VrSliderChannel->maximum());
}
