#pragma once

#include "kr5/core/DesktopUiServices.h"

// The real services of the program: the desktop ones plus its message boxes
// and file dialogs and modal dialogs. The program's entry makes them the default.
class QtUiServices final : public DesktopUiServices {
public:
  int MessageBox(const QString& text, const QString& caption, MessageKind kind, int buttons) override;
  QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& suggestedFile,
                          const QString& filter) override;
  int ShowModal(QDialog& dialog) override;
};
