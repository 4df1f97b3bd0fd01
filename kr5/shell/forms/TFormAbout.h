#pragma once

#include "kr5/shell/forms/TAboutHardware.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

// The about box: the program's and the board library's versions, and for
// the selected ADC and DAC hardware the capture board and the DUT with their
// versions. It shows the state at the moment it is made.
class TFormAbout : public QDialog {
  Q_OBJECT
public:
  TFormAbout(const KrVersionNumber& softwareVersion, const TAboutHardware& hardware, QWidget* parent = nullptr);

  QLabel* LabelSoftwareVersion;
  QLabel* LabelDLLVersion;
  // Capture board, firmware, FPGA, image map, DUT board, DUT version, DUT script.
  std::array<QLabel*, 7> ADCLabels{};
  std::array<QLabel*, 7> DACLabels{};
  QPushButton* AdvGlowButtonOK;

private:
  QLabel* addLabel(const QString& text, bool bold = false);
  void addHalf(const QString& heading, std::array<QLabel*, 7>& labels, const TAboutHardware::Half& half);
};
