#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class NumberEdit;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class TMyCodeSiteObject;

// Edits one raw register: its address and its 8- or 16-bit value, as bit
// cells that toggle on a click and as hexadecimal and decimal edits, with a
// Read and a Write button that call back into the owner. Bits that differ
// from the last loaded or written value (the original value) show red.
//
// The editor is a container, never shown itself: the owner moves its
// controls onto a parent of its own (SetParentControl), places them by Left
// and Top and reads back Width and Height after each layout. Owners set it
// up between BeginUpdate and EndUpdate, so it lays out once. User-interface
// thread only.
class TFormBitEditor : public QObject {
  Q_OBJECT
public:
  enum { AddrNone, AddrLabel, AddrEdit };
  enum { RegReadOnly, RegReadWrite, RegWriteOnly };

  explicit TFormBitEditor(QObject* owner = nullptr);
  ~TFormBitEditor() override;

  // Loads a register value: value and original value become it, so no bit
  // is highlighted.
  void SetValue(std::uint16_t value);
  void SetOriginalValue(std::uint16_t value);
  void SetAddress(std::uint16_t address);
  void SetAddressHint(const QString& hint);
  void SetRegisterType(int type);
  // 0: 8-bit, 1: 16-bit.
  void SetAddressBits(int bits);
  void SetDataBits(int bits);
  void SetAddrDisplayMode(int mode);
  void SetShowHeaders(bool show);
  void SetInvisible(bool invisible);
  void SetDisabled(bool disabled);
  void SetParentControl(QWidget* parent);
  void BeginUpdate() { updating_ = true; }
  void EndUpdate();
  void ArrangeDisplay();

  std::uint16_t Value() const { return value_; }
  std::uint16_t OriginalValue() const { return originalValue_; }
  std::uint16_t Address() const { return address_; }
  int AddressBits() const { return addressBits_; }
  int DataBits() const { return dataBits_; }
  int RegisterType() const { return registerType_; }
  QString AddressHint() const { return addressHint_; }

  // The origin of the controls on the parent; the area they occupy after
  // the last layout.
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  QObject* Tag = nullptr;

  // The Read and Write buttons' requests, with the editor as sender. The
  // write request answers whether the value reached the register: only then
  // does it become the original value, so a failed write keeps its bits
  // highlighted as not written.
  std::function<void(QObject* sender)> OnReadRequest;
  std::function<bool(QObject* sender)> OnWriteRequest;
  // The sound of a value cut to its width's maximum.
  std::function<void()> Beep;

  // Event handlers of the controls.
  void PanelBitClick(QObject* sender);
  void AdvEditHexValueChange() { valueChanged(AdvEditHexValue, "Hex"); }
  void AdvEditDecimalValueChange() { valueChanged(AdvEditDecimalValue, "Decimal"); }
  void AdvEditHexValueExit() { valueExited(AdvEditHexValue, "Hex"); }
  void AdvEditDecimalValueExit() { valueExited(AdvEditDecimalValue, "Decimal"); }
  void AdvEditHexAddressChange() { addressChanged(AdvEditHexAddress, "Hex"); }
  void AdvEditDecimalAddressChange() { addressChanged(AdvEditDecimalAddress, "Decimal"); }
  void AdvEditHexAddressExit() { addressExited(AdvEditHexAddress, "Hex"); }
  void AdvEditDecimalAddressExit() { addressExited(AdvEditDecimalAddress, "Decimal"); }
  void AdvGlowButtonReadClick();
  void AdvGlowButtonWriteClick();

  QLabel* LabelAddress;
  QFrame* BevelAddress;
  QLabel* LabelValue;
  QFrame* BevelValue;
  QFrame* AdvGroupBoxAddress;
  QFrame* AdvGroupBoxValue;
  QLabel* LabelHexAddress;
  NumberEdit* AdvEditHexAddress;
  QLabel* LabelDecimalAddress;
  NumberEdit* AdvEditDecimalAddress;
  QLabel* LabelAddressLabel;
  std::array<QPushButton*, 16> PanelBit{};
  std::array<QLabel*, 16> LabelBit{};
  QLabel* LabelHexValue;
  NumberEdit* AdvEditHexValue;
  QLabel* LabelDecimalValue;
  NumberEdit* AdvEditDecimalValue;
  QPushButton* AdvGlowButtonRead;
  QPushButton* AdvGlowButtonWrite;

  const QColor OddColor{240, 240, 240};
  const QColor EvenColor{224, 224, 224};
  const QColor HighlightColor{255, 0, 0};
  const QColor NormalColor{0, 0, 0};

private:
  void applyVisibility();
  void UpdateValueEdits(std::uint16_t value);
  void UpdateValueEditsFromBits();
  void SetHighlights();
  void logState();
  void enableWrite();
  void valueChanged(NumberEdit* edit, const char* kind);
  void valueExited(NumberEdit* edit, const char* kind);
  void addressChanged(NumberEdit* edit, const char* kind);
  void addressExited(NumberEdit* edit, const char* kind);
  int dataMaximum() const { return dataBits_ == 0 ? 255 : 65535; }
  std::uint16_t atWidth(std::uint16_t value) const { return static_cast<std::uint16_t>(value & dataMaximum()); }
  int addressMaximum() const { return addressBits_ == 0 ? 255 : 65535; }
  void beep();

  TMyCodeSiteObject* Logger = nullptr;
  // The parentless form that holds the controls until an owner moves them;
  // the six top-level controls are deleted with the editor wherever they are.
  QWidget* form_;
  std::array<QPointer<QWidget>, 6> topLevel_;
  std::uint16_t value_ = 0;
  std::uint16_t originalValue_ = 0;
  std::uint16_t address_ = 0;
  int addressBits_ = 1;
  int dataBits_ = 1;
  int addrDisplayMode_ = AddrEdit;
  int registerType_ = RegReadWrite;
  bool showHeaders_ = true;
  bool invisible_ = false;
  bool disabled_ = false;
  bool updating_ = false;
  std::array<int, 16> bits_{};
  QString addressHint_;
};
