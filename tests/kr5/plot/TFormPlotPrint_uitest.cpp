/*
 * Triggers the print action and calls the plot's label hook, checking what the window changes for
 * paper and for axis text. The dialog is answered by PrintToPdf, which turns the print into a
 * file, so no printer is needed. The colours are checked in two places: inside the before-print
 * hook, while the print colours are set, and after the action, when the screen colours must be
 * back.
 */
#include "tests/kr5/channels/PlotFixture.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// Accepts the print dialog with the printer writing a PDF file.
class PrintToPdf : public kr::test::RecordingUiServices {
public:
  // A dialog of another kind is rejected. The file name is read at the moment the dialog opens, so
  // pdf must be set before the action is triggered.
  int ShowModal(QDialog& dialog) override {
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    if (print == nullptr)
      return QDialog::Rejected;
    print->printer()->setOutputFormat(QPrinter::PdfFormat);
    print->printer()->setOutputFileName(pdf);
    return QDialog::Accepted;
  }
  QString pdf;
};

TEST(PlotPrint, PrintsInPrintColoursAndGivesTheScreenColoursBack) {
  PlotFixture fixture(1);
  PrintToPdf ui;
  ui.pdf = QString::fromStdString(fixture.folder / "plot.pdf");
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  plot.resize(600, 400);
  fixture.link.Send(SineCodes(1024, 11, 1000.0, 2048.0));
  const QColor background = plot.Plot->BackgroundColor();
  const QColor grid = plot.Plot->Grid(kr::PlotGridKind::MajorX).Color;
  const QColor trace = fixture.channel(1).PlotChannel->Color();
  const TColor base = fixture.channel(1).BaseColor;

  int prints = 0;
  // The window's own hook is kept and called first, because it sets the print colours. Replacing
  // it outright would leave the screen colours in place and fail the checks below.
  auto before = plot.Plot->OnBeforePrint;
  plot.Plot->OnBeforePrint = [&] {
    before();
    ++prints;
    EXPECT_EQ(plot.Plot->BackgroundColor(), QColor(255, 255, 255));
    EXPECT_EQ(plot.Plot->Grid(kr::PlotGridKind::MajorX).Color, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(plot.Plot->XAxis().ScaleLinesColor(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(fixture.channel(1).PlotChannel->Color(), QColor(255, 0, 0));
    EXPECT_EQ(fixture.channel(2).PlotChannel->Color(), QColor(0, 0, 0x80));
  };
  plot.Action("ActionPrintPlot")->trigger();
  // Also proves that the checks inside the hook ran at all.
  EXPECT_EQ(prints, 1);
  EXPECT_GT(QFileInfo(ui.pdf).size(), 0);
  EXPECT_EQ(plot.Plot->BackgroundColor(), background);
  EXPECT_EQ(plot.Plot->Grid(kr::PlotGridKind::MajorX).Color, grid);
  EXPECT_EQ(fixture.channel(1).PlotChannel->Color(), trace);
  EXPECT_EQ(fixture.channel(1).BaseColor, base);
}

TEST(PlotPrint, ACancelledDialogPrintsNothing) {
  // No PrintToPdf is made here, so nothing accepts the dialog and the hook must stay uncalled.
  PlotFixture fixture(1);
  fixture.plot->Connect(1);
  fixture.link.Send(SineCodes(1024, 11, 1000.0, 2048.0));
  int prints = 0;
  fixture.plot->Plot->OnBeforePrint = [&] { ++prints; };
  fixture.plot->Action("ActionPrintPlot")->trigger();
  EXPECT_EQ(prints, 0);
}

TEST(PlotLabels, SpectrumInFrequencyCarriesUnitsAndOtherViewsKeepTheirLabels) {
  PlotFixture fixture(2);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  plot.Plot->XAxis().SetMinSpan(0.0, 50e6);
  QString label = QStringLiteral("12.5M");
  plot.Plot->OnXAxisCustomizeLabel(0, 12.5e6, label);
  // The expected number goes through QLocale because the decimal sign depends on the locale:
  // 12.5e6 becomes 12.5 and the unit MHz.
  EXPECT_EQ(label, QLocale().toString(12.5) + QStringLiteral(" MHz"));

  plot.PlotContext.FFTControls->XAxisFrequency = false;
  label = QStringLiteral("120");
  plot.Plot->OnXAxisCustomizeLabel(0, 120.0, label);
  EXPECT_EQ(label, QStringLiteral("120"));

  // Frequency is switched back on so that the plot type alone can explain the untouched label.
  plot.PlotContext.FFTControls->XAxisFrequency = true;
  plot.SetPlotType(1);
  plot.Plot->OnXAxisCustomizeLabel(0, 120.0, label);
  EXPECT_EQ(label, QStringLiteral("120"));
}

} // namespace
