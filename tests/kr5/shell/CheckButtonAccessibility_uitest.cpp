#include "kr5/shell/CheckButtonAccessibility.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QAccessibleInterface* accessible(QWidget& widget) { return QAccessible::queryAccessibleInterface(&widget); }

void toggle(QWidget& widget) {
  accessible(widget)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

// A form answers clicked(): a toggle through accessibility reaches it as a
// click does, and the button reads as Qt's own would.
TEST(CheckButtonAccessibility, AToggleIsAClick) {
  InstallCheckButtonAccessibility();
  struct Case {
    const char* name;
    std::unique_ptr<QAbstractButton> button;
    QAccessible::Role role;
  };
  Case cases[] = {
      {"check box", std::make_unique<QCheckBox>(QStringLiteral("&Log Numeric Data")), QAccessible::CheckBox},
      {"radio button", std::make_unique<QRadioButton>(QStringLiteral("&Log Numeric Data")), QAccessible::RadioButton},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    QAbstractButton& button = *c.button;
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    QAccessibleInterface* iface = accessible(button);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), c.role);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Log Numeric Data"));
    EXPECT_TRUE(iface->state().checkable);
    EXPECT_FALSE(iface->state().checked);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));

    toggle(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(iface->state().checked);

    // A disabled button is not switched, as the mouse cannot switch it.
    button.setEnabled(false);
    toggle(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.isChecked());
  }
}

// In an exclusive group a toggle picks the button, as a click does, and
// leaves a picked one picked.
TEST(CheckButtonAccessibility, ARadioButtonInAGroupIsPickedAndStaysPicked) {
  InstallCheckButtonAccessibility();
  QWidget owner;
  QRadioButton first(QStringLiteral("Frequency"), &owner);
  QRadioButton second(QStringLiteral("Bins"), &owner);
  QButtonGroup group;
  group.addButton(&first);
  group.addButton(&second);
  first.setChecked(true);
  toggle(second);
  EXPECT_TRUE(second.isChecked());
  EXPECT_FALSE(first.isChecked());
  toggle(second);
  EXPECT_TRUE(second.isChecked());
}

} // namespace
