/*
 * Drives the ADC panel through its own widgets against a fake board library and checks what
 * reaches the board manager, the recorder and the user. Each test sets up its boards with open(),
 * which scans them and applies the first channel, then changes a control or starts a capture. A
 * channel choice reaches the board manager through the panel's timer handler, which the tests call
 * directly instead of waiting. Captures end through the message loop, so those tests wait with
 * runUntil before they look at the controls again.
 */
#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/core/TSignalSourceState.h"
#include "tests/kr5/acquisition/AcquisitionBench.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

class ADCPanel : public AcquisitionBench {
protected:
  // The panel goes first, while the hw it points to is still there; the base destructor then
  // releases hw.
  ~ADCPanel() override { panel.reset(); }

  // Scans the boards, makes the panel and applies its first channel.
  void open(std::vector<FakeBoard> found) {
    // The fake boards must be in place before THardware is made, because its constructor scans
    // them.
    boards = std::make_unique<FakeBoardSet>(library, std::move(found));
    hw = std::make_unique<THardware>(library.Table(), session, host);
    hw->ReadThreadPause = std::chrono::milliseconds(1);
    panel = std::make_unique<TFormADCPanel>(hw.get(), session, TADCPanelData{&source, nullptr, &averageBufferCount},
                                            TADCPanelHost{});
    panel->SetSelected(true);
    panel->TimerChannelSelectTimer();
  }

  QStringList items(QComboBox* combo) const {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
      list << combo->itemText(i);
    return list;
  }

  TSignalSourceState source;
  // The panel is handed the address of this count, so a test that wants another start value sets
  // it before open().
  int averageBufferCount = 0;
  std::unique_ptr<TFormADCPanel> panel;
};

// The second DUT is a copy of the first cut down to one capture configuration, so the board gives
// three channels: two from the first DUT and one from the second.
FakeBoard twoADCs(const std::string& boardName, const std::string& firstDUT) {
  FakeBoard board = adcBoard(boardName, firstDUT);
  FakeDUT second = board.DUTs[0];
  second.Name = "KR9680";
  second.Captures.resize(1);
  board.DUTs.push_back(second);
  return board;
}

TEST_F(ADCPanel, ListsEveryADCChannelAndNamesOnlyWhatHasAName) {
  open({twoADCs("Kestrion5", "KR9250")});
  EXPECT_EQ(panel->LabelADCCaption->text(), "2 ADC DUTs Connected");
  EXPECT_EQ(
      items(panel->AdvOfficeComboBoxHardwareSelect),
      (QStringList{"Kestrion5, KR9250, Channel A", "Kestrion5, KR9250, Channels A+B", "Kestrion5, KR9680, Channel A"}));
  EXPECT_EQ(panel->HardwareList.size(), 3u);
  EXPECT_EQ(panel->HardwareList[2]->DUT, &hw->BoardInfo[0].DUTInfo[1]);
  // The chosen channel is the board manager's selection, with its sizes.
  EXPECT_EQ(hw->SelectedADCChannel, &hw->BoardInfo[0].DUTInfo[0].ADCChannelInfo[0]);
  EXPECT_EQ(panel->AdvOfficeComboBoxAcquisitionSize->count(), 7); // 1024 to 65536
  EXPECT_EQ(panel->AdvOfficeComboBoxAcquisitionSize->currentData().toLongLong(), 1024);
  EXPECT_EQ(panel->LabelResolution->text(), "14");
  // The panel goes before hw, since it holds a plain pointer to it and its HardwareList points
  // into BoardInfo.
  panel.reset();
  hw.reset();

  // An empty board or DUT name must drop out together with its comma; the second DUT still has its
  // own name.
  open({twoADCs("", "")});
  EXPECT_EQ(items(panel->AdvOfficeComboBoxHardwareSelect),
            (QStringList{"Channel A", "Channels A+B", "KR9680, Channel A"}));
}

TEST_F(ADCPanel, WithoutADCsOrUsableSizesNothingIsOffered) {
  open({});
  EXPECT_EQ(panel->LabelADCCaption->text(), "No ADC DUTs Connected");
  EXPECT_EQ(panel->AdvOfficeComboBoxHardwareSelect->count(), 0);
  EXPECT_EQ(panel->AdvOfficeComboBoxAcquisitionSize->placeholderText(), "N/A");
  EXPECT_EQ(panel->LabelSamplingRate->text(), "N/A");
  panel.reset();
  hw.reset();

  FakeBoard small = adcBoard();
  // A maximum of 500 is below 512, the smallest size offered, so the size list is empty although
  // the board has an ADC.
  small.DUTs[0].Captures[0].MaxTransfer = 500;
  open({small});
  EXPECT_EQ(panel->AdvOfficeComboBoxAcquisitionSize->count(), 0);
  EXPECT_EQ(panel->AdvOfficeComboBoxAcquisitionSize->currentIndex(), -1);
  EXPECT_EQ(panel->AdvOfficeComboBoxAcquisitionSize->placeholderText(), "N/A");
}

TEST_F(ADCPanel, StartWithAMissingChoiceSaysWhichAndStartsNothing) {
  struct Case {
    // A pointer to member, so that the table can name the combo boxes before open() has made a
    // panel.
    QComboBox* TFormADCPanel::*combo;
    const char* message;
  };
  const Case cases[] = {
      {&TFormADCPanel::AdvOfficeComboBoxAcquisitionSize,
       "Please select acquisition buffer size before capturing data."},
      {&TFormADCPanel::AdvOfficeComboBoxHardwareSelect, "Please select hardware device before capturing data."},
      {&TFormADCPanel::AdvOfficeComboBoxDataFormat, "Please select the DUT data format before capturing data."},
  };
  open({adcBoard()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Every choice but the one cleared below must be made in each round, or the message could be
    // about another. The handler applies the channel that the hardware round chooses again at its
    // end.
    panel->TimerChannelSelectTimer();
    panel->AdvOfficeComboBoxDataFormat->setCurrentIndex(1);
    // Boxes and calls are cleared so that the checks below count this round alone.
    ui.boxes.clear();
    library.ClearCalls();
    ((*panel).*c.combo)->setCurrentIndex(-1);
    panel->Start(true);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.message);
    EXPECT_TRUE(library.CallsOf("KrBoardWriteCaptureStart").empty());
    EXPECT_FALSE(hw->CaptureInProgress);
    if (c.combo == &TFormADCPanel::AdvOfficeComboBoxHardwareSelect)
      panel->AdvOfficeComboBoxHardwareSelect->setCurrentIndex(0);
  }
}

TEST_F(ADCPanel, ASingleShotFromThePanelReachesTheLinkAndTheControlsComeBack) {
  open({adcBoard()});
  // The sizes double from 1,024, so index 2 is 4,096.
  panel->AdvOfficeComboBoxAcquisitionSize->setCurrentIndex(2); // 4096
  panel->Start(true);
  // No messages have run since Start(), so the controls must be locked before it returns.
  EXPECT_FALSE(panel->AdvOfficeComboBoxAcquisitionSize->isEnabled());
  EXPECT_FALSE(panel->ActionScanHardware->isEnabled());
  ASSERT_TRUE(runUntil([this] { return ended == 1; }));
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"start 250000000", "data 4096", "stop"}));
  EXPECT_EQ(panel->CaptureRequest.TransferSize, 4096u);
  EXPECT_EQ(panel->CaptureRequest.DataFormat, KrOffsetBinaryFormat);
  EXPECT_TRUE(panel->AdvOfficeComboBoxAcquisitionSize->isEnabled());
  EXPECT_TRUE(panel->AdvOfficeComboBoxHardwareSelect->isEnabled());
  EXPECT_TRUE(panel->ActionScanHardware->isEnabled());
}

TEST_F(ADCPanel, DuringACaptureNothingOfThePanelCanBeUsedEvenWhenItIsSelectedAgain) {
  open({adcBoard()});
  // With false this is no single shot: the capture is still going during the clicks below, until
  // Stop().
  panel->Start(false);
  ASSERT_TRUE(hw->CaptureInProgress);
  // Three ways to select the panel again; none of them may unlock the controls during the capture.
  panel->RadioButtonSelect->click();
  QTest::mouseClick(panel->LabelADCCaption, Qt::LeftButton);
  panel->SetSelected(true);
  for (QWidget* control :
       {static_cast<QWidget*>(panel->AdvOfficeComboBoxHardwareSelect),
        static_cast<QWidget*>(panel->AdvOfficeComboBoxAcquisitionSize),
        static_cast<QWidget*>(panel->AdvOfficeComboBoxDataFormat), static_cast<QWidget*>(panel->AdvEditFFTAverage)})
    EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
  EXPECT_FALSE(panel->ActionScanHardware->isEnabled());
  panel->Stop();
  ASSERT_TRUE(runUntil([this] { return ended == 1; }));
  EXPECT_TRUE(panel->AdvOfficeComboBoxDataFormat->isEnabled());
  EXPECT_TRUE(panel->ActionScanHardware->isEnabled());
}

TEST_F(ADCPanel, ARescanKeepsTheChosenChannelByItsText) {
  open({twoADCs("Kestrion5", "KR9250")});
  panel->AdvOfficeComboBoxHardwareSelect->setCurrentIndex(2);
  panel->ActionScanHardwareExecute();
  EXPECT_EQ(panel->AdvOfficeComboBoxHardwareSelect->currentText(), "Kestrion5, KR9680, Channel A");
  // The combo box is right at once, but the board manager's selection follows only with the timer
  // handler. It must then point into the BoardInfo of the new scan.
  panel->TimerChannelSelectTimer();
  EXPECT_EQ(hw->SelectedADCDUT, &hw->BoardInfo[0].DUTInfo[1]);
}

TEST_F(ADCPanel, ThePanelAsksForTheWidthThatShowsTheLongestNamesWhole) {
  int asked = 0;
  // Connected before open(), so that a request made while the panel is set up is not missed.
  QObject::connect(&session, &Session::signalSourcePanelResizeRequested, [&](int width) { asked = width; });
  open({adcBoard("Simulated capture board with a long name", "KR9250 evaluation DUT")});
  panel->show();
  QApplication::processEvents();
  ASSERT_GT(asked, 0);
  // The test grants the requested width itself, as no main window is there to do it.
  panel->resize(asked, panel->height());
  QApplication::processEvents();
  QComboBox* hardware = panel->AdvOfficeComboBoxHardwareSelect;
  QStyleOptionComboBox option;
  option.initFrom(hardware);
  // The text must fit the edit field, which is narrower than the combo box by its frame and arrow;
  // comparing with the whole width would let a cut-off name pass.
  const QRect field =
      hardware->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, hardware);
  EXPECT_LE(hardware->fontMetrics().horizontalAdvance(hardware->currentText()), field.width())
      << hardware->currentText().toStdString();
  for (const QLabel* label : panel->findChildren<QLabel*>())
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
}

TEST_F(ADCPanel, TheFFTAverageTakes2To50AndIsKept) {
  averageBufferCount = 12;
  open({adcBoard()});
  QSpinBox* average = panel->AdvEditFFTAverage;
  EXPECT_EQ(average->value(), 12);
  // With a range of 2 to 50, a lone 1 is too small and Enter brings back 12. Of 51, the 5 is taken
  // and the 1 refused, because 51 is too large, so 5 stays.
  for (const auto& [typed, kept] : std::vector<std::pair<QString, int>>{{"1", 12}, {"51", 5}, {"50", 50}, {"2", 2}}) {
    SCOPED_TRACE(typed.toStdString());
    average->setValue(12);
    // The typed digits must replace the 12, not be added to it.
    average->selectAll();
    QTest::keyClicks(average, typed);
    QTest::keyClick(average, Qt::Key_Enter);
    EXPECT_EQ(average->value(), kept);
  }
  average->setValue(37);
  // The value must outlive the panel, since it is kept in the count outside it.
  panel.reset();
  EXPECT_EQ(averageBufferCount, 37);
}

} // namespace
