#pragma once

#include "kr5/acquisition/KrBoardApi.h"
#include "kr5/tools/TCypressEEPROMType.h"
#include "kr5/tools/TDUTEEPROMType.h"
#include "kr5/tools/TEEPROMEditorSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class THardware;
class TMyCodeSiteObject;
struct TBoardInfo;
struct TDUTInfo;

// A service window for people who prepare hardware: reads, shows, edits,
// programs, dumps to disk, reloads from disk and blanks the capture board's
// USB controller EEPROM and the DUT board's EEPROM of the first board and
// DUT attached. Made once by the main window while "EEPROM Editor" is on and
// shown modally; the main window's hardware-changed callback has it read
// both EEPROMs again after every scan. Every write is read back and
// compared, so a failed or partial write never passes unnoticed.
// User-interface thread only.
class TFormEEPROMEditor : public QDialog {
  Q_OBJECT
public:
  // hardware and api outlive the editor.
  TFormEEPROMEditor(QWidget* owner, THardware& hardware, const KrBoardApi& api, TEEPROMEditorSettings settings);
  ~TFormEEPROMEditor() override;

  void UpdateDisplay();

  // The board and DUT of the first entry of the list, taken from the board
  // manager's current records each time: the manager rebuilds them on every
  // scan and close, so no pointer into them is kept. Null when there is none.
  TBoardInfo* SelectedBoard() const;
  TDUTInfo* SelectedDUT() const;
  const TEEPROMImage& DUTBuffer() const { return dutBuffer_; }
  const TEEPROMImage& CypressBuffer() const { return cypressBuffer_; }

  QFrame* AdvPanel;
  QFrame* AdvPanelWarning;
  QComboBox* AdvOfficeComboBoxHardwareSelect;
  QLineEdit* AdvEditVID;
  QLineEdit* AdvEditPID;
  QLineEdit* AdvEditCypressVersion;
  QLineEdit* AdvEditDescription;
  QLineEdit* AdvEditMemoryDepth;
  QLineEdit* AdvEditMaxMemorySpeed;
  QLineEdit* AdvEditDUTFile;
  QLineEdit* AdvEditDevice;
  QLineEdit* AdvEditBaseFirmware;
  QLineEdit* AdvEditUnpackerName;
  QLineEdit* AdvEditUnpackerParams;
  QLineEdit* AdvEditControlPanel;
  QLineEdit* AdvEditManualURL;
  QLineEdit* AdvEditRevision;
  QLineEdit* AdvEditMfgDate;
  QLineEdit* AdvEditTestDate;
  QCheckBox* HTMLCheckBoxGood;
  QPushButton* AdvGlowButtonToday;
  QPushButton* AdvGlowButtonRefreshCypress;
  QPushButton* AdvGlowButtonProgramCypress;
  QPushButton* AdvGlowButtonDumpCypress;
  QPushButton* AdvGlowButtonLoadCypress;
  QPushButton* AdvGlowButtonBlankCypress;
  QPushButton* AdvGlowButtonRefreshDUT;
  QPushButton* AdvGlowButtonProgramDUT;
  QPushButton* AdvGlowButtonDumpDUT;
  QPushButton* AdvGlowButtonLoadDUT;
  QPushButton* AdvGlowButtonBlankDUT;
  QPushButton* AdvGlowButtonWarning;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

public slots:
  // The close box, Escape and the warning's OK end here: after a write the
  // warning is shown first and the window closes with its OK button.
  void reject() override;

private:
  void buildForm();
  QGroupBox* buildCypressGroup();
  QGroupBox* buildDUTGroup();
  void SetUpHardware();
  void EnableDUTFields(bool enable);
  void ClearDUTFields(bool updatingAfter);
  void ClearCypressFields(bool updatingAfter);

  void ReadDUTEEPROM();
  void WriteDUTEEPROM();
  void DumpDUTEEPROM(const QString& fileName);
  void LoadDUTEEPROM();
  void BlankDUTEEPROM();
  void UpdateDUTDisplay();
  TDUTEEPROMType::Fields dutFields() const;
  void programDUT();
  bool dutIsReadOnly(int board, int dut);

  void ReadCypressEEPROM();
  void WriteCypressEEPROM();
  void DumpCypressEEPROM(const QString& fileName);
  void LoadCypressEEPROM();
  void BlankCypressEEPROM();
  void UpdateCypressDisplay();
  bool UpdateCypressBuffer();

  bool loadFile(const QString& fileName, const char* kind, TEEPROMImage& buffer);
  void DUTChange();
  void CypressChange();
  void AdvGlowButtonTodayClick();
  void AdvGlowButtonWarningClick();
  void fail(const QString& text, bool always);

  THardware& hardware_;
  const KrBoardApi& api_;
  TEEPROMEditorSettings settings_;
  TMyCodeSiteObject* Logger = nullptr;
  TEEPROMImage cypressBuffer_{};
  TEEPROMImage dutBuffer_{};
  bool DUTChanged = false;
  bool CypressChanged = false;
  bool FormShown = false;
  bool EEPROMWritten = false;
  bool UpdatingDUT = false;
  bool UpdatingCypress = false;
  QString DUTFileName;
  QString CypressFileName;
  const QString BlankText = "Blank EEPROM";
};
