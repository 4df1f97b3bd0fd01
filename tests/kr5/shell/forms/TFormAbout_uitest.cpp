/*
 * Builds the about box from a program version and a hardware description, compares its labels with
 * the expected texts and closes it with its OK button.
 */
#include "kr5/shell/forms/TFormAbout.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(AboutBox, ShowsTheProgramLibraryAndBothHalvesOfTheHardware) {
  // Only the ADC half is filled in. The DAC half keeps its defaults, so the same box also shows
  // the texts for missing hardware.
  TAboutHardware hardware;
  hardware.LibraryVersion = {5, 1, 0, 22};
  hardware.ADC.HasBoard = true;
  hardware.ADC.BoardName = "KR5 Sim";
  hardware.ADC.FirmwareVersion = {1, 2, 3, 4};
  hardware.ADC.FPGAVersion = {2, 0, 0, 7};
  TFormAbout about({1, 2, 3, 4}, hardware);
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_EQ(about.size(), QSize(285, 565));
  EXPECT_EQ(about.LabelSoftwareVersion->text(), "Software Version - 1.2.3.4");
  EXPECT_EQ(about.LabelDLLVersion->text(), "DLL Version - 5.1.0.22");
  const std::pair<const char*, const char*> labels[] = {
      {"LabelSelectedADC", "Selected ADC Hardware"},
      {"LabelADCCaptureBoard", "Capture Board: KR5 Sim"},
      {"LabelADCFirmwareVersion", "Firmware Version: 1.2.3.4"},
      {"LabelADCDUTName", "DUT Board: None"},
      {"LabelADCScriptVersion", "DUT Script Version: N/A"},
      {"LabelSelectedDAC", "Selected DAC Hardware"},
      {"LabelDACCaptureBoard", "Capture Board: None"},
      {"LabelDACImageMapVersion", "Image Map Version: N/A"},
      {"LabelDACScriptVersion", "DUT Script File: N/A"},
  };
  for (const auto& [name, text] : labels) {
    // The labels are looked up by object name, so these names must stay as they are; the assertion
    // stops the test before a missing label is used.
    const auto* label = about.findChild<QLabel*>(name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->text(), text) << name;
  }
  // Every label of both halves was written; each is as wide as the others.
  for (const auto& half : {about.ADCLabels, about.DACLabels})
    for (const QLabel* label : half) {
      EXPECT_TRUE(label->text().contains(": ")) << label->text().toStdString();
      EXPECT_EQ(label->width(), 258);
    }

  about.show();
  // The box is shown without a modal loop, so the click returns here and the result can be read at
  // once.
  about.AdvGlowButtonOK->click();
  EXPECT_EQ(about.result(), QDialog::Accepted);
  EXPECT_FALSE(about.isVisible());
}

} // namespace
