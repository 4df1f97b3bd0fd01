#pragma once

#include <QString>

#include <array>
#include <cstdint>

class QAction;

// One entry of the interface-style menu: the style's name, its style number
// (what the setting "Style" keeps) and the menu item that shows it.
struct TStyleItem {
  QString Name;
  std::uint8_t Style = 0;
  QAction* MenuItem = nullptr;
};

// The program's 15 interface styles, in menu order. Style number 8 (a
// custom style) is not among them.
inline constexpr int InterfaceStyleCount = 15;
std::array<TStyleItem, InterfaceStyleCount> InterfaceStyleTable();

// The style sheet of a style number; empty for a number that is not in the
// table, which leaves the platform's own look.
QString InterfaceStyleSheet(int style);

// Makes style the application's style: every open window and every window
// made later takes its sheet, and the data module keeps the number for the
// settings.
void ApplyInterfaceStyle(int style);
