#pragma once

#include "kr5/registers/TRegisterControlType.h"
#include "krdll/api/krdll_defs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QWidget;
class TFormBitEditor;
class TMyCodeSiteObject;
class TRegisterTab;

// The program's side of one register-panel control that the board library
// describes: builds the visual control of the definition's kind on its tab's
// panel, keeps its own copy of the last definition (UpdateControl: library to
// screen) and turns the screen back into a definition for the library
// (GetUpdatedControlDefinition). The copy's texts point into the object's
// own strings, so a definition the library freed after the update never
// dangles. User-interface thread only.
class TRegisterControl {
public:
  // Combo items: texts with their 32-bit values.
  struct TItems {
    QStringList Texts;
    std::vector<KrWord> Values;
  };

  TRegisterControl(int ControlIndex, int TabIndex, TRegisterTab* RegisterTab, const KrControlDefinition* Definition);
  virtual ~TRegisterControl();
  TRegisterControl(const TRegisterControl&) = delete;
  TRegisterControl& operator=(const TRegisterControl&) = delete;

  // Items is used by the combo box only; DetachEvents makes the update
  // silent towards the change handlers.
  virtual void UpdateControl(const KrControlDefinition* Definition, const TItems* Items, bool DetachEvents);
  virtual KrControlDefinition* GetUpdatedControlDefinition();
  virtual void Dump(const QString& Title);
  const char* ControlTypeName() const { return ::ControlTypeName(Type); }
  // The embedded bit editor of a level-1 register, or none.
  TFormBitEditor* BitEditor() const { return bitEditor_; }

  int ControlIndex;
  int TabIndex;
  QWidget* Control = nullptr;
  // The units label right of an edit or combo box, or a slider's caption.
  QLabel* Units = nullptr;
  // The caption above an edit, spin edit or combo box; the track label
  // under a slider.
  QLabel* CaptionLabel = nullptr;
  int Type = -1;
  TRegisterTab* RegisterTab;
  KrControlDefinition ControlDefinition{};

protected:
  QWidget* CreateControl(const KrControlDefinition* Definition);
  // A level-1 register shows its bit editor instead of a visual control.
  bool hasVisual() const { return Control || bitEditor_; }
  // Copies the definition and re-points its texts at the object's own.
  void copyDefinition(const KrControlDefinition* Definition);
  void placeBesideUnits(QWidget* control);

  TMyCodeSiteObject* Logger = nullptr;
  bool detached_ = false;

private:
  void applyNumericEdit();
  void applySpinEdit();
  void applySlider();
  void connectHandlers(QWidget* control);
  void setHandlersDetached(bool detached);
  void createCaptionedBox(QWidget* control, const char* nameFormat);

  std::vector<QByteArray> texts_;
  TFormBitEditor* bitEditor_ = nullptr;
};
