/*
 * Builds the about box once, in its constructor, from the version numbers and hardware description
 * passed in. A painted banner and a rich-text title come first, then the version labels, the ADC
 * and DAC sections made by addHalf, the acknowledgement and the OK button. Text rows go through
 * addLabel, which appends to the dialog's vertical layout, so the order of the calls is the order
 * on screen. Nothing is refreshed later: changed hardware needs a new dialog.
 */
#include "kr5/shell/forms/TFormAbout.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int LabelWidth = 258;
// Endings of the labels' object names, matched by index to the texts from HalfTexts: entry 0 of
// the ADC half becomes LabelADCCaptureBoard. Reordering one side alone would put names on the
// wrong texts.
const char* const HalfNames[7] = {"CaptureBoard", "FirmwareVersion", "FPGAVersion",  "ImageMapVersion",
                                  "DUTName",      "DUTVersion",      "ScriptVersion"};

QPixmap banner() {
  QPixmap picture(285, 92);
  picture.fill(QColor(0, 0, 128));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  QFont font("Liberation Sans");
  font.setPixelSize(30);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, "Kestrion 5");
  return picture;
}
} // namespace

TFormAbout::TFormAbout(const KrVersionNumber& softwareVersion, const TAboutHardware& hardware, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("FormAbout");
  setWindowTitle("About");
  QFont font("Tahoma");
  font.setPixelSize(11);
  setFont(font);
  setFixedSize(285, 565);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->setSpacing(2);

  auto* image = new QLabel(this);
  image->setObjectName("ImageAbout");
  image->setPixmap(banner());
  image->setAlignment(Qt::AlignCenter);
  layout->addWidget(image);
  auto* title = addLabel("<font face=\"Arial\" size=\"6\" color=\"#000080\"><b>Kestrion 5</b></font>");
  title->setObjectName("HTMLabel");
  title->setTextFormat(Qt::RichText);

  LabelSoftwareVersion = addLabel("Software Version - " + TAboutHardware::VersionText(softwareVersion), true);
  LabelSoftwareVersion->setObjectName("LabelSoftwareVersion");
  LabelDLLVersion = addLabel("DLL Version - " + TAboutHardware::VersionText(hardware.LibraryVersion), true);
  LabelDLLVersion->setObjectName("LabelDLLVersion");
  addHalf("ADC", ADCLabels, hardware.ADC);
  addHalf("DAC", DACLabels, hardware.DAC);
  layout->addStretch();

  auto* acknowledgement = addLabel("Signal processing builds on <a href=\"https://www.fftw.org/\">FFTW</a> and "
                                   "<a href=\"https://www.qcustomplot.com/\">QCustomPlot</a>.");
  acknowledgement->setObjectName("HTMLabelAcknowledgement");
  acknowledgement->setTextFormat(Qt::RichText);
  acknowledgement->setWordWrap(true);
  // With external links off, a click on a link only emits linkActivated, to which nothing is
  // connected here, so no browser opens.
  acknowledgement->setOpenExternalLinks(false);
  AdvGlowButtonOK = new QPushButton("OK", this);
  AdvGlowButtonOK->setObjectName("AdvGlowButtonOK");
  AdvGlowButtonOK->setDefault(true);
  connect(AdvGlowButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(AdvGlowButtonOK, 0, Qt::AlignHCenter);
}

// The constructor must have installed the QVBoxLayout before the first call, as the cast below is
// unchecked. The dialog is the label's parent and deletes it.
QLabel* TFormAbout::addLabel(const QString& text, bool bold) {
  auto* label = new QLabel(text, this);
  label->setFixedWidth(LabelWidth);
  label->setAlignment(Qt::AlignHCenter);
  label->setStyleSheet(bold ? "color: #000080; font-weight: bold;" : "color: #000080;");
  static_cast<QVBoxLayout*>(layout())->addWidget(label, 0, Qt::AlignHCenter);
  return label;
}

void TFormAbout::addHalf(const QString& half, std::array<QLabel*, 7>& labels, const TAboutHardware::Half& hardware) {
  QLabel* heading = addLabel("Selected " + half + " Hardware");
  heading->setObjectName("LabelSelected" + half);
  heading->setStyleSheet("color: #000080; font-weight: bold; font-style: italic; font-size: 12px;");
  const std::array<QString, 7> texts = TAboutHardware::HalfTexts(hardware);
  for (int i = 0; i < 7; ++i) {
    labels[i] = addLabel(texts[i]);
    labels[i]->setObjectName("Label" + half + HalfNames[i]);
  }
}
