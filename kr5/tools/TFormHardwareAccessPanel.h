#pragma once

#include "kr5/acquisition/KrBoardApi.h"
#include "kr5/tools/THardwareAccessSettings.h"

#include <QDialog>

#include <vector>

class NumberEdit;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TFormBitEditor;
class THardware;
class TMyCodeSiteObject;
struct TBoardInfo;
struct TDUTInfo;

// A debugging window for raw register access: the user picks a board and
// DUT, an address type (the library's access method), the address and data
// widths and, for SPI and I2C, a device ID, then reads or writes one
// register with the bit editor. It also loads another FPGA image into the
// chosen board. Made once by the main window while "DEBUG Editor" is on and
// shown modally; it follows every hardware scan through the board manager's
// hardware-changed callbacks. User-interface thread only.
class TFormHardwareAccessPanel : public QDialog {
  Q_OBJECT
public:
  // The panel's own numbers of the address types, as they are saved.
  enum AddressType { CypressMemory, FPGA, SPI, I2C, CypressSFR };

  // hardware, api and what settings refers to outlive the panel.
  TFormHardwareAccessPanel(QWidget* owner, THardware& hardware, const KrBoardApi& api, THardwareAccessSettings settings,
                           THardwareAccessHost host = {});
  ~TFormHardwareAccessPanel() override;

  void SetUpHardware();
  void ReadClick(QObject* sender);
  bool WriteClick(QObject* sender);
  void AdvOfficeComboBoxHardwareSelectChange();
  void HTMLRadioButton8BitDataClick();
  void HTMLRadioButton16BitDataClick();
  void AddressTypeClick(AddressType type);
  void AdvEditSPIDeviceIDExit() { deviceIDExit(AdvEditSPIDeviceID, "SPI"); }
  void AdvEditI2CDeviceIDExit() { deviceIDExit(AdvEditI2CDeviceID, "I2C"); }
  void AdvGlowButtonSelectFPGAImagePathClick();

  TBoardInfo* SelectedBoard() const { return selectedBoard_; }
  TDUTInfo* SelectedDUT() const { return selectedDUT_; }

  QFrame* AdvPanelBackground;
  QComboBox* AdvOfficeComboBoxHardwareSelect;
  QLabel* LabelFPGAImageName;
  QPushButton* AdvGlowButtonSelectFPGAImagePath;
  QFrame* Separator;
  TFormBitEditor* BitEditor;
  QGroupBox* GroupAddressWidth;
  QGroupBox* GroupDataWidth;
  QGroupBox* GroupAddressType;
  QRadioButton* HTMLRadioButton8BitAddress;
  QRadioButton* HTMLRadioButton16BitAddress;
  QRadioButton* HTMLRadioButton8BitData;
  QRadioButton* HTMLRadioButton16BitData;
  QRadioButton* HTMLRadioButtonCypressMemory;
  QRadioButton* HTMLRadioButtonFPGA;
  QRadioButton* HTMLRadioButtonSPI;
  QRadioButton* HTMLRadioButtonI2C;
  QRadioButton* HTMLRadioButtonCypressSFR;
  QLabel* LabelSPIDeviceID;
  QLabel* LabelI2CDeviceID;
  NumberEdit* AdvEditSPIDeviceID;
  NumberEdit* AdvEditI2CDeviceID;

private:
  struct Entry {
    TBoardInfo* board;
    TDUTInfo* dut;
  };
  struct Access {
    int board;
    int dut;
    Kr_Debug_Access_Method method;
    const char* methodName;
    int deviceID;
    int addressWidth;
    int address;
    int dataWidth;
  };

  void buildForm();
  void arrange(bool sixteenBitData);
  void choose(int index);
  Access gather() const;
  AddressType checkedType() const;
  QString failureText(const char* call, const Access& a, const QString& value) const;
  void report(int board, const QString& text);
  void deviceIDExit(NumberEdit* edit, const char* bus);
  void enableDeviceIDs(bool spi, bool i2c);

  THardware& hardware_;
  const KrBoardApi& api_;
  THardwareAccessSettings settings_;
  THardwareAccessHost host_;
  TMyCodeSiteObject* Logger = nullptr;
  std::vector<Entry> entries_;
  TBoardInfo* selectedBoard_ = nullptr;
  TDUTInfo* selectedDUT_ = nullptr;
};
