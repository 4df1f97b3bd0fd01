#include "kr5/readouts/TFormHarmonicMap.h"
#include "kr5/readouts/THarmonicMapSettings.h"
#include "kr5/shell/WindowAccessibility.h"
#include "kr5/shell/forms/TFormKeystrokeHelp.h"
#include "kr5/shell/forms/TFormSplashScreen.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The keyboard shortcuts and the harmonic map are windows to a screen
// reader, named by their titles; Qt's own windows, untitled notices and the
// widgets inside a window keep their roles.
TEST(WindowAccessibility, PlainTopLevelWidgetsAreWindows) {
  InstallWindowAccessibility();
  TFormKeystrokeHelp keys;
  THarmonicMapSettings settings;
  TFormHarmonicMap map(settings);
  QDialog dialog;
  QLabel inside(QStringLiteral("inside"), &keys);
  for (QWidget* window : {static_cast<QWidget*>(&keys), static_cast<QWidget*>(&map)}) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Window);
    EXPECT_EQ(iface->text(QAccessible::Name), window->windowTitle());
  }
  // The untitled splash screen is a notice: the main window stays the first
  // window a screen reader or a walk over the bus finds.
  TFormSplashScreen splash(nullptr, 0);
  EXPECT_NE(QAccessible::queryAccessibleInterface(&splash)->role(), QAccessible::Window);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&dialog)->role(), QAccessible::Dialog);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&inside)->role(), QAccessible::StaticText);
}

} // namespace
