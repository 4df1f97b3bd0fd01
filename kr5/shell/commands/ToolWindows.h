#pragma once

class QMenu;
class QWidget;
struct CommandContext;

// The windows of the Tools and Utility menus: the EEPROM editor and the
// hardware access panel (each made at its first opening, while its setting
// offers it, and kept by the main window until it goes), the harmonic map,
// and the user's external tools.
namespace ToolWindows {
void EEPROMEditor(const CommandContext& context);
void HardwareAccessPanel(const CommandContext& context);
void HarmonicMap(const CommandContext& context);
// Whether the settings and the board library offer the EEPROM editor or the
// hardware access panel.
bool EEPROMEditorOffered();
bool HardwareAccessPanelOffered();
// After a hardware change: an EEPROM editor already made reads both EEPROMs
// again.
void HardwareChanged(QWidget& window);
// Before the board library shuts down: the editor and the panel go.
void Close(QWidget& window);
// The external tools of the configuration folder, one entry each.
void FillExternalTools(QMenu& menu, const CommandContext& context);
} // namespace ToolWindows
