#pragma once

#include "kr5/acquisition/TFormHardwareError.h"
#include "kr5/acquisition/TFormMessageTarget.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/core/Session.h"
#include "tests/support/LogCapture.h"
#include "tests/support/FakeBoardLibrary.h"
#include "tests/support/FakeBoardSet.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A board manager whose library is a fake: the end of a capture is marked in
// the fake's call record, so a test sees it among the library calls.
class RecordingHardware : public THardware {
public:
  using THardware::THardware;

protected:
  void StopAcquisition() override { FakeBoardLibrary::Current()->Mark("read thread ended"); }
};

// What a test of the board manager needs around it: the log (with the board
// manager's module switched on), recording UI services, a standing clock,
// the fake library, the Session with a message target, and a host; the
// message window's texts and the dialogs are recorded. The message window lets messages run, as the real
// one does while it shows a timed text.
class HardwareBench : public ::testing::Test {
protected:
  struct Shown {
    QString line1, line2;
    bool plain; // both lines are shown as plain text
  };

  HardwareBench() {
    EXPECT_TRUE(kr::test::writeFile(FormCodeSite->LogFolder() + "Logging.ini", "[Objects]\r\nTHardware=1\r\n"));
    QObject::connect(&session, &Session::messageShown, [this](const QString& text, int displayTimeMs) {
      messages.emplace_back(text, displayTimeMs);
      if (displayTimeMs > 0)
        QCoreApplication::processEvents();
    });
    QObject::connect(&session, &Session::continuousCaptureEnded, [this] { library.Mark("acquire stopped"); });
    host.ShowModal = [this](QDialog& dialog) {
      auto& error = dynamic_cast<TFormHardwareError&>(dialog);
      shown.push_back({error.HTMLabelErrorLine1->text(), error.HTMLabelErrorLine2->text(),
                       error.HTMLabelErrorLine1->textFormat() == Qt::PlainText &&
                           error.HTMLabelErrorLine2->textFormat() == Qt::PlainText});
    };
  }
  ~HardwareBench() override { hardware.reset(); }

  void start() { hardware = std::make_unique<RecordingHardware>(library.Table(), session, host); }

  // Runs what was posted to the message target.
  static void deliver() { QCoreApplication::sendPostedEvents(); }

  // The texts the board manager logged, in order.
  QStringList hardwareLines() const {
    QStringList lines;
    for (const QString& record : log.text().split("\r\n", Qt::SkipEmptyParts)) {
      const QStringList fields = record.split('\t');
      if (fields.size() >= 5 && fields[2] == "THardware")
        lines << fields[4];
    }
    return lines;
  }

  // The library calls among these exports, in order.
  std::vector<std::string> callsOf(std::initializer_list<std::string> names) const {
    std::vector<std::string> found;
    for (const std::string& call : library.Calls())
      for (const std::string& name : names)
        if (call.compare(0, name.size(), name) == 0 && (call.size() == name.size() || call[name.size()] == '('))
          found.push_back(call);
    return found;
  }

  const kr::test::LogCapture log;
  kr::test::ManualClock clock;
  kr::test::RecordingUiServices ui;
  FakeBoardLibrary library;
  Session session;
  TFormMessageTarget target{session};
  THardwareHost host;
  std::vector<std::pair<QString, int>> messages;
  std::vector<Shown> shown;
  std::unique_ptr<RecordingHardware> hardware;
};

inline const QString defaultLine2 = "This is most likely caused by a failed data acquisition.";

// One board with one ADC DUT of two capture configurations.
inline FakeBoard adcBoard(const std::string& name = "Kestrion5", const std::string& dut = "KR9250") {
  FakeBoard board;
  board.Name = name;
  board.LastError = "FPGA did not configure";
  FakeDUT adc;
  adc.Name = dut;
  adc.HistogramInfo = 1;
  adc.Captures = {{"Channel A", 1, 1024, 65536, KrOffsetBinaryFormat, 14, 250e6, false},
                  {"Channels A+B", 2, 2048, 32768, static_cast<KrDataFormat>(0), 12, 125e6, true}};
  board.DUTs = {adc};
  return board;
}
