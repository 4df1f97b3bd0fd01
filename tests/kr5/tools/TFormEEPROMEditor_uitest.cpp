/*
 * Drives the EEPROM editor form by its buttons and fields against a fake board library. A click
 * makes the form call the library table, whose handlers copy to and from two byte arrays; tests
 * then look at the arrays, the recorded calls, the recorded message boxes and the files in a
 * temporary folder. Each test calls open() first, since it creates the fakes and the form. Flags
 * in the fixture make a write fail or store just part of its data, and can be changed while the
 * form is open.
 */
#include "kr5/tools/TFormEEPROMEditor.h"

#include "tests/support/HardwareBench.h"
#include "tests/support/RecordingUiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One board "B" with the DUT "X"; both EEPROMs are byte arrays that the fake
// library reads and writes, so every write can be read back.
class EEPROMEditor : public HardwareBench {
protected:
  // Sets up the fakes, the two images and the handlers before the form exists, so the form meets a
  // complete library from its first call. The board's error text turns up again in the message for
  // a failed Cypress write.
  void open(Kr_Dut_Eeprom_Type type = KR_DUT_EEPROM_STANDARD) {
    FakeBoard board;
    board.Name = "B";
    board.LastError = "bus stuck";
    FakeDUT dut;
    dut.Name = "X";
    dut.Captures = {FakeCapture{"Single", 1}};
    board.DUTs = {dut};
    fakes = std::make_unique<FakeBoardSet>(library, std::vector<FakeBoard>{board});
    start();
    dutRom.fill(0);
    // Device "X", Revision "A", Good set, then the end tag 5.
    const std::uint8_t tagged[] = {0, 'X', 0, 1, 'A', 0, 3, 1, 5};
    std::copy(std::begin(tagged), std::end(tagged), dutRom.begin());
    cypressRom.fill(0);
    cypressRom[0] = 0xC0;
    cypressRom[17] = 0;
    // Together with the zeros around it this makes an empty Description, an empty DUT file name
    // and the end tag 1, starting at byte 17.
    cypressRom[19] = 2;
    cypressRom[21] = 1;
    // Takes the array by reference on every call, so a read after a write sees the new bytes. The
    // smaller of the two sizes bounds the copy.
    const auto copyIn = [](TEEPROMImage& rom, KrByte* buffer, KrWord length) {
      std::copy_n(rom.begin(), std::min<std::size_t>(length, rom.size()), buffer);
      return KrBool(1);
    };
    library.On<&KrBoardApi::KrBoardReadDUTEEPROM>(
        [this, copyIn](KrHandle, KrHandle, KrByte* b, KrWord n) { return copyIn(dutRom, b, n); });
    library.On<&KrBoardApi::KrBoardReadCypressEEPROM>(
        [this, copyIn](KrHandle, KrWord, KrByte* b, KrWord n) { return copyIn(cypressRom, b, n); });
    library.On<&KrBoardApi::KrBoardWriteDUTEEPROM>([this](KrHandle, KrHandle, KrByte* b, KrWord n) {
      // Looked at on each call, so a test can switch failure on and off in between. A refused
      // write leaves the array as it was.
      if (dutWriteFails)
        return KrBool(0);
      std::copy_n(b, std::min<std::size_t>(n, dutRom.size()), dutRom.begin());
      return KrBool(1);
    });
    library.On<&KrBoardApi::KrBoardWriteCypressEEPROM>([this](KrHandle, KrWord, KrByte* b, KrWord n) {
      if (cypressWriteFails)
        return KrBool(0);
      // Reports success even when fewer bytes are kept than were sent, like a part that takes only
      // the start of a write.
      std::copy_n(b, std::min<std::size_t>(cypressKeeps, n), cypressRom.begin());
      return KrBool(1);
    });
    library.On<&KrBoardApi::KrGetDutEepromType>([type](KrHandle, KrHandle, Kr_Dut_Eeprom_Type* t) {
      *t = type;
      return KrBool(1);
    });
    editor = std::make_unique<TFormEEPROMEditor>(
        nullptr, *hardware, library.Table(), TEEPROMEditorSettings{dump.path() + '/', dump.path() + "/eeprom", 255});
    // Forgets the calls made during set-up, so tests count just those made from here on.
    library.ClearCalls();
  }
  // The form goes first, while the arrays and fakes behind its library calls still exist.
  ~EEPROMEditor() override { editor.reset(); }

  QString file(const QString& name) const { return dump.filePath(name); }
  void writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The texts in the order the boxes appeared. Tests that need a fresh count clear the recorded
  // boxes between steps.
  QStringList boxes() const {
    QStringList texts;
    for (const auto& box : ui.boxes)
      texts << box.text;
    return texts;
  }

  kr::test::RecordingUiServices ui;
  QTemporaryDir dump;
  std::unique_ptr<FakeBoardSet> fakes;
  std::unique_ptr<TFormEEPROMEditor> editor;
  TEEPROMImage dutRom{};
  TEEPROMImage cypressRom{};
  bool cypressWriteFails = false;
  bool dutWriteFails = false;
  std::size_t cypressKeeps = 256;
};

TEST_F(EEPROMEditor, OpeningReadsBothAndKeepsTheStartingContents) {
  open();
  editor->show();
  EXPECT_EQ(editor->AdvOfficeComboBoxHardwareSelect->currentText(), "B: X");
  EXPECT_EQ(editor->AdvEditDevice->text(), "X");
  EXPECT_EQ(editor->AdvEditRevision->text(), "A");
  EXPECT_TRUE(editor->HTMLCheckBoxGood->isChecked());
  // Nothing has been edited yet, so there is nothing to program.
  EXPECT_FALSE(editor->AdvGlowButtonProgramDUT->isEnabled());
  for (const char* name : {"DUT_EEPROM_Edit_Start.bin", "DUT_EEPROM_Edit_Start.txt", "Cypress_EEPROM_Edit_Start.bin",
                           "Cypress_EEPROM_Edit_Start.txt"})
    EXPECT_TRUE(QFile::exists(file(name))) << name;
  QFile start(file("DUT_EEPROM_Edit_Start.bin"));
  ASSERT_TRUE(start.open(QIODevice::ReadOnly));
  // The starting dump has to be the raw image byte for byte, so that it can serve to restore the
  // part.
  EXPECT_EQ(start.readAll(), QByteArray(reinterpret_cast<const char*>(dutRom.data()), 256));
  EXPECT_TRUE(library.CallsOf("KrBoardWriteDUTEEPROM").empty());
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
}

// A field shows its whole text: the description a board carries, or one
// the user types, widens its field and the window.
TEST_F(EEPROMEditor, AFieldWidensToShowItsWholeText) {
  open();
  editor->show();
  QLineEdit* const description = editor->AdvEditDescription;
  for (const QString& text :
       {QString("Emulated capture board"), QString("Emulated capture board, second generation")}) {
    description->setText(text);
    // Lets the pending layout and resize events run; before that the widths would be the old ones.
    QApplication::processEvents();
    const int frame = description->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, description);
    // The room for text is the field less its frame on both sides and five further pixels: with a
    // frame of 2, the width less 9.
    EXPECT_LE(description->fontMetrics().horizontalAdvance(text), description->width() - 2 * frame - 2 * 2 - 1)
        << text.toStdString();
    EXPECT_LE(editor->AdvPanel->minimumSizeHint().width(), editor->width());
  }
}

TEST_F(EEPROMEditor, AnEditedRevisionIsProgrammedAndReadBack) {
  open();
  editor->show();
  editor->AdvEditRevision->setText("C");
  ASSERT_TRUE(editor->AdvGlowButtonProgramDUT->isEnabled());
  editor->AdvGlowButtonProgramDUT->click();
  // A successful write turns the button off until the next edit.
  EXPECT_FALSE(editor->AdvGlowButtonProgramDUT->isEnabled());
  // Wiping the field means the "C" below must come from the array through the refresh.
  editor->AdvEditRevision->clear();
  editor->AdvGlowButtonRefreshDUT->click();
  EXPECT_EQ(editor->AdvEditRevision->text(), "C");
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
}

TEST_F(EEPROMEditor, LoadProgramsTheFilesFirst256BytesAsTheyAre) {
  open();
  editor->show();
  // One byte short of an image, so the file is refused before the library is asked to write
  // anything.
  writeFile("DUT_EEPROM.bin", QByteArray(255, 'z'));
  editor->AdvGlowButtonLoadDUT->click();
  EXPECT_EQ(
      boxes(),
      QStringList{QString("DUT EEPROM dump file %1 is too small (must be 256 bytes)").arg(file("DUT_EEPROM.bin"))});
  EXPECT_TRUE(library.CallsOf("KrBoardWriteDUTEEPROM").empty());

  ui.boxes.clear();
  QByteArray image(300, 0);
  // A Device "Y", a record with the unknown tag 42 and the end tag. The image must arrive as it
  // stands in the file, with tag 42 still in it.
  const char records[] = {0, 'Y', 0, 42, 'k', 'e', 'p', 't', 0, 5};
  image.replace(0, sizeof records, QByteArray(records, sizeof records));
  // The first byte past the image; the file is longer than needed, which is accepted, and the
  // surplus is left out.
  image[256] = 'x';
  writeFile("DUT_EEPROM.bin", image);
  editor->AdvGlowButtonLoadDUT->click();
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(dutRom.data()), 256), image.left(256))
      << "an unknown record survives";
  EXPECT_EQ(editor->AdvEditDevice->text(), "Y");

  ui.boxes.clear();
  // The folder holds the Cypress starting dump under another name, but no file of the name that
  // Load looks for.
  editor->AdvGlowButtonLoadCypress->click();
  EXPECT_EQ(boxes(), QStringList{QString("Can't find Cypress EEPROM dump file %1").arg(file("Cypress_EEPROM.bin"))});
}

TEST_F(EEPROMEditor, BlankWritesTheFillBytes) {
  open();
  editor->show();
  editor->AdvGlowButtonBlankDUT->click();
  editor->AdvGlowButtonBlankCypress->click();
  EXPECT_TRUE(std::all_of(dutRom.begin(), dutRom.end(), [](auto b) { return b == 0xFF; }));
  EXPECT_TRUE(std::all_of(cypressRom.begin(), cypressRom.end(), [](auto b) { return b == 0xFF; }));
  // The fields follow the write: an image of nothing but 0xFF shows as this text.
  EXPECT_EQ(editor->AdvEditDevice->text(), "Blank EEPROM");
  EXPECT_EQ(editor->AdvEditVID->text(), "Blank EEPROM");
}

TEST_F(EEPROMEditor, AnFRUImageIsNeverOverwritten) {
  open(KR_DUT_EEPROM_FMC);
  editor->show();
  const TEEPROMImage before = dutRom;
  editor->AdvEditRevision->setText("C");
  // Programming and blanking are each refused with one box, before any write reaches the library,
  // which accounts for the two boxes below.
  editor->AdvGlowButtonProgramDUT->click();
  editor->AdvGlowButtonBlankDUT->click();
  EXPECT_EQ(dutRom, before);
  EXPECT_TRUE(library.CallsOf("KrBoardWriteDUTEEPROM").empty());
  EXPECT_EQ(boxes().size(), 2);
}

TEST_F(EEPROMEditor, RecordsThatDoNotFitAndWritesThatDoNotStickAreReported) {
  open();
  editor->show();
  // Longer than the whole image, so building it fails and no write is tried.
  editor->AdvEditDevice->setText(QString(300, 'd'));
  editor->AdvGlowButtonProgramDUT->click();
  EXPECT_TRUE(library.CallsOf("KrBoardWriteDUTEEPROM").empty());
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].contains("do not fit")) << boxes()[0].toStdString();

  ui.boxes.clear();
  // Bytes 0 to 19 are stored, which covers the Description tag and "bo"; the rest of "board" is
  // lost. The library still reports success, so only reading back reveals it.
  cypressKeeps = 20;
  editor->AdvEditDescription->setText("board");
  editor->AdvGlowButtonProgramCypress->click();
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].contains("does not read back")) << boxes()[0].toStdString();

  ui.boxes.clear();
  // Here the library itself refuses, and the message carries the board's own error text.
  cypressWriteFails = true;
  editor->AdvGlowButtonBlankCypress->click();
  EXPECT_EQ(boxes(), QStringList{"Can't write the Cypress EEPROM (bus stuck)."});
}

// Typed digits that would take a header number past its field are refused
// as they are typed; what the field keeps is programmed as it reads.
TEST_F(EEPROMEditor, NumbersThatDoNotFitTheirFieldAreRefusedAtTheField) {
  open();
  editor->show();
  const struct {
    QLineEdit* edit;
    const char* typed;
    QString kept;
  } cases[] = {
      {editor->AdvEditCypressVersion, "99999", "9999"},
      {editor->AdvEditCypressVersion, "65535", "65535"},
      {editor->AdvEditCypressVersion, "65536", "6553"},
      {editor->AdvEditMemoryDepth, "99999999999", "999999999"},
      {editor->AdvEditMemoryDepth, "4294967295", "4294967295"},
      {editor->AdvEditMaxMemorySpeed, "4294967296", "429496729"},
      {editor->AdvEditMaxMemorySpeed, "12x3", "123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    c.edit->clear();
    // Each key is judged alone. In "65536" the last 6 would pass 65535, so 6553 stays; in "12x3"
    // the letter is dropped and the 3 still goes in.
    QTest::keyClicks(c.edit, c.typed);
    EXPECT_EQ(c.edit->text(), c.kept);
    c.edit->clear();
    c.edit->insert(c.typed); // pasted whole: kept whole or refused whole
    EXPECT_EQ(c.edit->text(), c.kept == c.typed ? c.kept : QString());
  }
  // The largest values of both fields go through the image and back unchanged, with no sign or
  // overflow trouble.
  editor->AdvEditCypressVersion->setText("65535");
  editor->AdvEditMemoryDepth->setText("4294967295");
  editor->AdvGlowButtonProgramCypress->click();
  editor->AdvGlowButtonRefreshCypress->click();
  EXPECT_EQ(editor->AdvEditCypressVersion->text(), "65535");
  EXPECT_EQ(editor->AdvEditMemoryDepth->text(), "4294967295");
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
}

// A write the library refuses is reported, changes nothing the close warning
// would mention, and leaves the edits to be programmed again.
TEST_F(EEPROMEditor, AFailedWriteIsReportedAndIsNotAChange) {
  // The table is filled before open() creates the form, so it holds functions that pick the
  // controls from a form given later, and pointers to the failure flags.
  const struct {
    const char* name;
    bool* fails;
    QLineEdit* (*edit)(TFormEEPROMEditor&);
    QPushButton* (*program)(TFormEEPROMEditor&);
    QString box;
  } cases[] = {
      {"DUT", &dutWriteFails, [](TFormEEPROMEditor& e) { return e.AdvEditRevision; },
       [](TFormEEPROMEditor& e) { return e.AdvGlowButtonProgramDUT; },
       "Can't write the DUT EEPROM - DUT disconnected?"},
      {"Cypress", &cypressWriteFails, [](TFormEEPROMEditor& e) { return e.AdvEditDescription; },
       [](TFormEEPROMEditor& e) { return e.AdvGlowButtonProgramCypress; },
       "Can't write the Cypress EEPROM (bus stuck)."},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.boxes.clear();
    *c.fails = true;
    // The form was closed at the end of the previous pass and has to be shown again.
    editor->show();
    c.edit(*editor)->setText("Z");
    c.program(*editor)->click();
    EXPECT_EQ(boxes(), QStringList{c.box});
    // The edit is still unwritten, so the button stays on for another try.
    EXPECT_TRUE(c.program(*editor)->isEnabled());
    editor->close();
    // With nothing written, the first close goes through and no warning holds it back.
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->AdvPanelWarning->isVisible());
    *c.fails = false;
  }
}

TEST_F(EEPROMEditor, TheCloseWarningFollowsOnlyWrites) {
  // The cases share one form, and their order matters: "failed load" follows two that write, so it
  // also shows that an earlier write no longer causes a warning once the form has been closed and
  // shown again.
  const struct {
    const char* name;
    void (*act)(TFormEEPROMEditor&);
    bool warns;
  } cases[] = {
      {"refresh", [](TFormEEPROMEditor& e) { e.AdvGlowButtonRefreshDUT->click(); }, false},
      {"dump", [](TFormEEPROMEditor& e) { e.AdvGlowButtonDumpCypress->click(); }, false},
      {"edit", [](TFormEEPROMEditor& e) { e.AdvEditMfgDate->setText("2026"); }, false},
      {"program",
       [](TFormEEPROMEditor& e) {
         e.AdvEditDescription->setText("p");
         e.AdvGlowButtonProgramCypress->click();
       },
       true},
      {"blank", [](TFormEEPROMEditor& e) { e.AdvGlowButtonBlankDUT->click(); }, true},
      {"failed load", [](TFormEEPROMEditor& e) { e.AdvGlowButtonLoadDUT->click(); }, false},
  };
  open();
  for (const auto& c : cases) {
    editor->show();
    c.act(*editor);
    // After a write this first close is held back and the warning appears; its button then really
    // closes the form.
    editor->close();
    EXPECT_EQ(editor->isVisible(), c.warns) << c.name;
    EXPECT_EQ(editor->AdvPanelWarning->isVisible(), c.warns) << c.name;
    if (c.warns) {
      editor->AdvGlowButtonWarning->click();
      EXPECT_FALSE(editor->isVisible()) << c.name;
    }
  }
}

TEST_F(EEPROMEditor, AHardwareChangeWhileHiddenRebindsTheSelection) {
  open();
  editor->show();
  editor->close();
  // The hardware is closed and opened again behind the hidden form, so the selection it held has
  // to be looked up anew by UpdateDisplay.
  hardware->CloseHardware();
  hardware->OpenHardware();
  editor->UpdateDisplay();
  EXPECT_EQ(editor->AdvEditDevice->text(), "X");
  // This time it is not opened again. Refreshing must end with no board selected and empty fields,
  // without a message box.
  hardware->CloseHardware();
  editor->AdvGlowButtonRefreshDUT->click();
  EXPECT_EQ(editor->SelectedBoard(), nullptr);
  EXPECT_EQ(editor->AdvEditDevice->text(), "");
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
}

} // namespace
