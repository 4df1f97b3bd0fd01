/*
 * Lets the user replace the sampling rate, typed in or read from hardware or signal generator, in
 * the current frequency unit. User actions go to the services; signals from the session and the
 * frequency unit callback lead back to methods that reread the services and refresh the widgets.
 * The services hold the rate in hertz, and this group converts it only for display and entry. The
 * child widgets must all exist before the first refresh, so the constructor ends with the
 * connections, the refreshes and the callback registration.
 */
#include "kr5/readouts/TSamplingRateOverrideGroup.h"

#include "kr5/channels/TReadoutServices.h"
#include "kr5/core/Session.h"
#include "kr5/core/TFrequencyUnits.h"
#include "kr5/core/UiServices.h"
#include "kr5/readouts/ReadoutWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Registration and removal both build their callback here, so the two name the same object and
// method.
TMethodCallback unitCallback(TSamplingRateOverrideGroup* group) {
  return TMethodCallback::Bind<&TSamplingRateOverrideGroup::SetFreqUnits>(group);
}

} // namespace

TSamplingRateOverrideGroup::TSamplingRateOverrideGroup(Session& session, TReadoutServices& services,
                                                       const QString& overrideCaption, bool unitRadios, QWidget* parent)
    : QWidget(parent), services_(services) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  HTMLCheckBoxOverrideSamplingRate = MakeCheckBox(this, "HTMLCheckBoxOverrideSamplingRate", overrideCaption,
                                                  QStringLiteral("Check to override the sampling rate"));
  LabelReadFrom = MakeLabel(this, "LabelReadFrom", QStringLiteral("Read from: "));
  AdvGlowButtonReadSamplingRateFromHardware =
      MakeButton(this, "AdvGlowButtonReadSamplingRateFromHardware", QStringLiteral("HW"),
                 QStringLiteral("Get sampling rate from the hardware"));
  AdvGlowButtonReadSamplingRateFromSigGen =
      MakeButton(this, "AdvGlowButtonReadSamplingRateFromSigGen", QStringLiteral("SG"),
                 QStringLiteral("Get sampling rate from the signal generator"));
  LabelSetTo = MakeLabel(this, "LabelSetTo", QStringLiteral("Set to:"));
  AdvEditSamplingRate = MakeNumberEdit(this, "AdvEditSamplingRate", QStringLiteral("Sampling rate"));
  // Disabled only until SetSamplingRateOverridden, called further down, applies the services'
  // state.
  AdvEditSamplingRate->setEnabled(false);
  LabelSamplingRateUnits = MakeLabel(this, "LabelSamplingRateUnits", QStringLiteral("MHz"));
  grid->addWidget(HTMLCheckBoxOverrideSamplingRate, 0, 0, 1, 4);
  grid->addWidget(LabelReadFrom, 1, 0);
  grid->addWidget(AdvGlowButtonReadSamplingRateFromHardware, 1, 1);
  grid->addWidget(AdvGlowButtonReadSamplingRateFromSigGen, 1, 2);
  grid->addWidget(LabelSetTo, 2, 0);
  grid->addWidget(AdvEditSamplingRate, 2, 1, 1, 2);
  grid->addWidget(LabelSamplingRateUnits, 2, 3);
  if (unitRadios) {
    // SetFreqUnits tests unitGroup_ before it touches the radio buttons, so the group and its
    // three buttons must be made together.
    auto* units = unitGroup_ = new QButtonGroup(this);
    RadioButtonKilohertz = MakeRadioButton(this, "RadioButtonKilohertz", QStringLiteral("KHz"));
    RadioButtonMegahertz = MakeRadioButton(this, "RadioButtonMegahertz", QStringLiteral("MHz"));
    RadioButtonGigahertz = MakeRadioButton(this, "RadioButtonGigahertz", QStringLiteral("GHz"));
    // Column 0 stays free, so the three buttons take columns 1 to 3, in line with the fields above
    // them.
    int column = 1;
    for (const auto& [radio, unit] : {std::pair{RadioButtonKilohertz, TFrequencyUnits::fuKilohertz},
                                      std::pair{RadioButtonMegahertz, TFrequencyUnits::fuMegahertz},
                                      std::pair{RadioButtonGigahertz, TFrequencyUnits::fuGigahertz}}) {
      units->addButton(radio);
      grid->addWidget(radio, 3, column++);
      // The unit is copied into the lambda, because the loop variable is gone by the time of a
      // click. Clicked rather than toggled matters here: SetFreqUnits checks these buttons from
      // code, and toggled would send that back as a new unit choice.
      connect(radio, &QRadioButton::clicked, this,
              [this, chosen = unit] { services_.FrequencyUnits().SetFreqUnits(chosen); });
    }
  }
  // Clicked is not emitted by setChecked, so SetSamplingRateOverridden can update the box without
  // writing to the services again.
  connect(HTMLCheckBoxOverrideSamplingRate, &QCheckBox::clicked, this,
          &TSamplingRateOverrideGroup::HTMLCheckBoxOverrideSamplingRateClick);
  // Emitted on Enter or when the edit loses focus, so a half-typed rate is not judged at every
  // key.
  connect(AdvEditSamplingRate, &QLineEdit::editingFinished, this, &TSamplingRateOverrideGroup::AdvEditSamplingRateExit);
  connect(AdvGlowButtonReadSamplingRateFromHardware, &QPushButton::clicked, this,
          &TSamplingRateOverrideGroup::AdvGlowButtonReadSamplingRateFromHardwareClick);
  connect(AdvGlowButtonReadSamplingRateFromSigGen, &QPushButton::clicked, this,
          &TSamplingRateOverrideGroup::AdvGlowButtonReadSamplingRateFromSigGenClick);

  connect(&session, &Session::samplingRateOverrideChanged, this,
          &TSamplingRateOverrideGroup::SetSamplingRateOverridden);
  connect(&session, &Session::overriddenSamplingRateChanged, this,
          &TSamplingRateOverrideGroup::SetOverriddenSamplingRate);
  connect(&session, &Session::hardwareChanged, this, &TSamplingRateOverrideGroup::HardwareChangedCallback);
  // The group shows the present state from the start.
  SetSamplingRateOverridden();
  SetOverriddenSamplingRate();
  HardwareChangedCallback();
  services_.FrequencyUnits().RegisterFreqUnitCallback(unitCallback(this));
  showRate(services_.OverriddenSamplingRate());
}

TSamplingRateOverrideGroup::~TSamplingRateOverrideGroup() {
  // The callback holds a pointer to this group, so it must be withdrawn before the group goes, or
  // the next unit change would call into a destroyed object.
  services_.FrequencyUnits().UnRegisterFreqUnitCallback(unitCallback(this));
}

// Unchecking from code does not emit clicked, so the services have to be told separately.
void TSamplingRateOverrideGroup::SwitchOverrideOff() {
  HTMLCheckBoxOverrideSamplingRate->setChecked(false);
  services_.SetSamplingRateOverridden(false);
}

void TSamplingRateOverrideGroup::showRate(double hertz) {
  const TFrequencyUnits& units = services_.FrequencyUnits();
  // Divides by the unit's factor, the reverse of the product in AdvEditSamplingRateExit: with a
  // Multiplier of 1000000, 265300000 Hz is shown as 265.3.
  SetEditValue(AdvEditSamplingRate, hertz / units.Multiplier, static_cast<int>(units.Exponent));
}

void TSamplingRateOverrideGroup::HTMLCheckBoxOverrideSamplingRateClick() {
  services_.SetSamplingRateOverridden(HTMLCheckBoxOverrideSamplingRate->isChecked());
}

void TSamplingRateOverrideGroup::AdvEditSamplingRateExit() {
  bool ok = false;
  // The entry is turned into hertz before it is tested and stored: 265.3 with a Multiplier of
  // 1000000 gives 265300000.
  const double rate = EditValue(AdvEditSamplingRate, &ok) * services_.FrequencyUnits().Multiplier;
  // Zero and negative entries fail here, as does a NaN, since it compares false. After the message
  // the edit goes back to the rate the services report, so a rejected entry does not stay in view.
  if (ok && rate > 0.0) {
    services_.SetOverriddenSamplingRate(rate);
    return;
  }
  UiServices::Current().MessageBox(QStringLiteral("Sampling Rate must be greater than 0."), QString(),
                                   UiServices::mkError, UiServices::mbOK);
  showRate(services_.GetSamplingRate());
}

void TSamplingRateOverrideGroup::AdvGlowButtonReadSamplingRateFromHardwareClick() {
  // The rate read is only put into the edit, in the current unit; it is AdvEditSamplingRateExit
  // that hands a rate to the services.
  showRate(services_.GetHWSamplingRate());
}

void TSamplingRateOverrideGroup::AdvGlowButtonReadSamplingRateFromSigGenClick() {
  showRate(services_.GetSGSamplingRate());
}

void TSamplingRateOverrideGroup::SetSamplingRateOverridden() {
  // The state is read back from the services rather than from the box, so a change made elsewhere
  // shows here too.
  const bool on = services_.SamplingRateOverridden();
  HTMLCheckBoxOverrideSamplingRate->setChecked(on);
  for (QWidget* widget : std::initializer_list<QWidget*>{AdvEditSamplingRate, AdvGlowButtonReadSamplingRateFromSigGen,
                                                         LabelReadFrom, LabelSamplingRateUnits, LabelSetTo})
    widget->setEnabled(on);
  // Reading from hardware also takes a device: with the override on and a device count of 0, this
  // leaves the button disabled.
  AdvGlowButtonReadSamplingRateFromHardware->setEnabled(on && services_.ADCDeviceCount() > 0);
  // Called after the widgets are up to date, so a listener that looks at them sees the new state;
  // without a listener the step is skipped.
  if (RateSettingChanged)
    RateSettingChanged();
}

void TSamplingRateOverrideGroup::SetOverriddenSamplingRate() {
  showRate(services_.OverriddenSamplingRate());
  if (RateSettingChanged)
    RateSettingChanged();
}

void TSamplingRateOverrideGroup::HardwareChangedCallback() {
  AdvGlowButtonReadSamplingRateFromHardware->setEnabled(services_.ADCDeviceCount() > 0);
}

void TSamplingRateOverrideGroup::SetFreqUnits() {
  const TFrequencyUnits& units = services_.FrequencyUnits();
  if (unitGroup_) {
    // Hertz has no radio: the group lets all three go unchecked for it.
    unitGroup_->setExclusive(false);
    // At most one of the three comparisons holds: for megahertz only the second button is checked,
    // for hertz none.
    RadioButtonKilohertz->setChecked(units.CurrentUnit == TFrequencyUnits::fuKilohertz);
    RadioButtonMegahertz->setChecked(units.CurrentUnit == TFrequencyUnits::fuMegahertz);
    RadioButtonGigahertz->setChecked(units.CurrentUnit == TFrequencyUnits::fuGigahertz);
    // Exclusive again, so that the user's next click unchecks the previous unit.
    unitGroup_->setExclusive(true);
  }
  // The same rate needs new digits when the factor changes: 265300000 Hz reads 265.3 in megahertz
  // and 0.2653 in gigahertz. Text typed but not yet finished is replaced.
  showRate(services_.GetSamplingRate());
  const QString hint = QStringLiteral("Enter sampling rate in %1.").arg(units.UnitName);
  AdvEditSamplingRate->setToolTip(hint);
  // Repeats the tooltip for screen readers, so both must change with the unit.
  AdvEditSamplingRate->setAccessibleDescription(hint);
  LabelSamplingRateUnits->setText(units.UnitAbbreviation);
}
