/*
 * Turns a style number into one style sheet for the whole application. The sheet comes from a
 * single template resource whose @name@ marks are replaced by the colours of the row that carries
 * the number. ApplyInterfaceStyle stores the number in the data module, builds the sheet and hands
 * it to the application. The menu table and the colour table are separate lists tied together only
 * by the style number, so a new style needs an entry in both.
 */
#include "kr5/shell/forms/InterfaceStyles.h"

#include "kr5/shell/TData.h"

#include <QApplication>
#include <QFile>

// The resource of a static library is registered by hand, from the global
// namespace.
static void initStyleResources() { Q_INIT_RESOURCE(InterfaceStyles); }

namespace {

// The colours a style sheet is made of: each style fills the one template
// (styles/InterfaceStyle.qss) with its own.
struct Palette {
  // The key of the row, matched by InterfaceStyleSheet; the position in the table means nothing.
  int style;
  const char* window;     // window and dialog background
  const char* panel;      // panels, tabs, rows
  const char* text;       // ordinary text
  const char* barTop;     // tool bars and buttons, top of the gradient
  const char* barBottom;  // and bottom
  const char* border;     // frames
  const char* select;     // hover and selection
  const char* selectText; // text on the selection
  const char* pressed;    // pressed and checked buttons
};

// The rows stand in menu order, not in number order: style 2 is at index 1 and style 1 at index 2.
// Indexing by style number would therefore pick wrong colours. Number 8 has no row.
constexpr Palette Palettes[] = {
    {0, "#dbe8f9", "#c3daf9", "#000000", "#e3effe", "#9ebff6", "#6593cf", "#ffd599", "#000000", "#f9b366"},
    {2, "#f4f7de", "#dee7bc", "#000000", "#f3f7de", "#b7c691", "#758d5e", "#ffd599", "#000000", "#f9b366"},
    {1, "#eeeef4", "#dcdce6", "#000000", "#f9f9ff", "#c0c0d3", "#7c7c94", "#ffd599", "#000000", "#f9b366"},
    {3, "#f0f0f0", "#d4d0c8", "#000000", "#f5f4f2", "#d4d0c8", "#808080", "#b6bdd2", "#000000", "#8592b5"},
    {4, "#bfdbff", "#d5e5fa", "#15428b", "#e3efff", "#afd2ff", "#6593cf", "#ffe28a", "#15428b", "#ffac42"},
    {5, "#535353", "#696969", "#ffffff", "#8b8b8b", "#4c4c4c", "#2f2f2f", "#ffd55a", "#000000", "#fd9a3c"},
    {9, "#dde2ec", "#e7ebf2", "#000000", "#f7f8fa", "#c6cbd5", "#8b90a0", "#ffe28a", "#000000", "#ffac42"},
    {6, "#ece9d8", "#f1efe2", "#000000", "#fcfcf9", "#e3e1d2", "#a0a0a0", "#c1d2ee", "#000000", "#98b5e2"},
    {7, "#f5f4f0", "#ebe9e2", "#000000", "#fdfdfb", "#dedbd1", "#a19d91", "#c1d2ee", "#000000", "#98b5e2"},
    {10, "#eef3fa", "#f6f9fd", "#000000", "#fdfdfe", "#d6e4f4", "#8ea3bd", "#d6ebfb", "#000000", "#a6d4f7"},
    {11, "#dae6f4", "#ecf3fb", "#1e395b", "#ffffff", "#dae6f4", "#9cb2cd", "#fde7b1", "#1e395b", "#fbcf72"},
    {12, "#000000", "#1a1a1a", "#00ff00", "#202020", "#000000", "#00a000", "#00a000", "#000000", "#007000"},
    {13, "#cfdded", "#e4ecf7", "#1e395b", "#f2f7fc", "#c9d9ed", "#8db2e3", "#fde893", "#1e395b", "#fcc761"},
    {14, "#eceef1", "#f5f6f7", "#3b3b3b", "#ffffff", "#e1e4e8", "#a7abb0", "#fde893", "#3b3b3b", "#fcc761"},
    {15, "#393939", "#474747", "#f0f0f0", "#6a6a6a", "#3a3a3a", "#1c1c1c", "#fde893", "#000000", "#fcc761"},
};

QString sheetTemplate() {
  // The registration has to come before the open, or the path under ":/" is not found.
  initStyleResources();
  QFile file(":/styles/InterfaceStyle.qss");
  // An empty template passes through the replacements unchanged, so a failed open ends in the same
  // empty sheet as an unknown number.
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll());
}

} // namespace

// MenuItem stays null in each entry here.
std::array<TStyleItem, InterfaceStyleCount> InterfaceStyleTable() {
  return {{{"Office 2003 Blue", 0},
           {"Office 2003 Olive", 2},
           {"Office 2003 Silver", 1},
           {"Office 2003 Classic", 3},
           {"Office 2007 Luna", 4},
           {"Office 2007 Obsidian", 5},
           {"Office 2007 Silver", 9},
           {"Windows XP", 6},
           {"Whidbey", 7},
           {"Windows Vista", 10},
           {"Windows 7", 11},
           {"Terminal", 12},
           {"Office 2010 Blue", 13},
           {"Office 2010 Silver", 14},
           {"Office 2010 Black", 15}}};
}

QString InterfaceStyleSheet(int style) {
  for (const Palette& p : Palettes) {
    if (p.style != style)
      continue;
    QString sheet = sheetTemplate();
    // The closing @ belongs to the key: without it, replacing "@select" would also eat the start
    // of "@selectText@" and leave "Text@" behind the colour.
    const std::pair<const char*, const char*> fills[] = {
        {"@window@", p.window}, {"@panel@", p.panel},           {"@text@", p.text},
        {"@barTop@", p.barTop}, {"@barBottom@", p.barBottom},   {"@border@", p.border},
        {"@select@", p.select}, {"@selectText@", p.selectText}, {"@pressed@", p.pressed}};
    for (const auto& [key, colour] : fills)
      sheet.replace(QLatin1String(key), QLatin1String(colour));
    return sheet;
  }
  return {};
}

void ApplyInterfaceStyle(int style) {
  if (Data)
    Data->AppStyle = style;
  // Setting a sheet repolishes every widget: only a change is worth it.
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  // A number without colours gives an empty sheet, which still differs from a sheet already set:
  // going from 12 to 8 removes the Terminal look.
  const QString sheet = InterfaceStyleSheet(style);
  if (application && application->styleSheet() != sheet)
    application->setStyleSheet(sheet);
}
