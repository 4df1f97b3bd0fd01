/*
 * Checks the hardware error dialog: its fixed texts and window settings, the two error lines a
 * caller sets, and closing with OK.
 */
#include "kr5/acquisition/TFormHardwareError.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

TEST(TFormHardwareError, ShowsTheTwoErrorLinesAsPlainTextAndClosesWithOK) {
  TFormHardwareError dialog;
  EXPECT_EQ(dialog.windowTitle(), "Hardware Error");
  EXPECT_EQ(dialog.size(), QSize(468, 294));
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  // Checked before SetErrorLine2 replaces it: this is the text shown when no second line is set.
  EXPECT_EQ(dialog.HTMLabelErrorLine2->text(), "This is most likely caused by a failed data acquisition.");

  // The angle brackets matter: a label left to detect the format itself could take them for markup
  // and hide the tags.
  dialog.SetErrorLine1("KrBoardOpen failed (board 0/<b>Kestrion5</b>)");
  dialog.SetErrorLine2("USB & <pipe> stalled");
  EXPECT_EQ(dialog.HTMLabelErrorLine1->textFormat(), Qt::PlainText);
  EXPECT_EQ(dialog.HTMLabelErrorLine2->textFormat(), Qt::PlainText);
  EXPECT_EQ(dialog.HTMLabelErrorLine1->text(), "KrBoardOpen failed (board 0/<b>Kestrion5</b>)");

  // The instructions are HTML, so they are compared as the plain text a user reads, with line
  // breaks as newlines.
  QTextDocument instructions;
  instructions.setHtml(dialog.HTMLabelInstructions->text());
  const QString steps = instructions.toPlainText();
  EXPECT_TRUE(steps.startsWith("Please do the following:"));
  EXPECT_TRUE(steps.contains("Power down the Evalutaion Board.\nPower up the Evaluation Board."));
  EXPECT_TRUE(steps.endsWith("If this error continues, please contact your Tarvex representative."));

  // open() returns at once, unlike exec(), so the click can follow.
  dialog.open();
  dialog.AdvGlowButtonOK->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
}

} // namespace
