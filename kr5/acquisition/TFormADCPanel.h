#pragma once

#include "kr5/acquisition/TADCPanelData.h"
#include "kr5/acquisition/TADCPanelHost.h"
#include "krdll/api/krdll_defs.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTimer;
class QToolButton;
class Session;
class THardware;
class TMyCodeSiteObject;
struct TADCHardwareEntry;

// The hardware half of the signal source: lists every ADC channel the scan
// found, lets the user choose one, the acquisition size and the data format,
// shows the channel's sampling rate and sample width, makes the hardware the
// signal source and starts and stops acquisitions through the board manager.
// It also holds the FFT averaging controls. While a capture runs its
// controls and its scan action stay disabled.
class TFormADCPanel : public QWidget {
public:
  // session: where the panel tells the top that the hardware changed or
  // became the signal source; it must outlive the panel.
  TFormADCPanel(THardware* hardware, Session& session, TADCPanelData data, TADCPanelHost host,
                QWidget* parent = nullptr);
  ~TFormADCPanel() override;
  TFormADCPanel(const TFormADCPanel&) = delete;
  TFormADCPanel& operator=(const TFormADCPanel&) = delete;

  // Starts an acquisition of the chosen channel, size and format (a missing
  // choice is reported and nothing starts); returns once it is under way.
  void Start(bool singleShot);
  void Stop();
  void SetSelected(bool select);
  void SetDisabled(bool disabled, bool scanDisabled);
  // rate 0: the hardware's rate.
  void DisplaySamplingRateValue(double rate);
  void SetCaptureInProgress(bool inProgress);
  void HardwareChangedCallback();
  void SetFreqUnits();

  // Handlers, public so the panel can be driven without a pointer.
  void AdvOfficeComboBoxHardwareSelectChange();
  void TimerChannelSelectTimer();
  void ActionScanHardwareExecute();
  void AcquisitionSizeChange();
  void DataFormatChange();

  bool Initialised = false;
  bool Selected = false;
  std::vector<std::unique_ptr<TADCHardwareEntry>> HardwareList; // item i of the hardware list
  Kr_Capture_Request CaptureRequest{};

  QLabel* LabelADCCaption;
  QRadioButton* RadioButtonSelect;
  QComboBox* AdvOfficeComboBoxHardwareSelect;
  QAction* ActionScanHardware;
  QToolButton* AdvGlowButtonScanHardware;
  QLabel* LabelSamplingRateLabel;
  QLabel* LabelSamplingRate;
  QLabel* LabelFreqUnits;
  QLabel* LabelResolutionLabel;
  QLabel* LabelResolution;
  QLabel* LabelResolutionUnits;
  QLabel* LabelBufferSizeLabel;
  QComboBox* AdvOfficeComboBoxAcquisitionSize;
  QLabel* LabelDataFormat;
  QComboBox* AdvOfficeComboBoxDataFormat;
  QLabel* LabelFFTAverage;
  QSpinBox* AdvEditFFTAverage;
  QCheckBox* HTMLCheckBoxFFTAveraging;
  QRadioButton* RadioButtonKilohertz;
  QRadioButton* RadioButtonMegahertz;
  QRadioButton* RadioButtonGigahertz;
  QTimer* TimerHardwareSelectCall;
  QTimer* TimerChannelSelect;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

private:
  void createControls();
  void ClearHardwareList();
  // Fills combo with the sizes a channel offers (AcquisitionSizes) and
  // chooses the first; with none, no item and "N/A".
  void FormatAcquisitionSize(std::int64_t minimum, std::int64_t maximum, QComboBox* combo);
  void UpdateHardwareIfContinuousCaptureMode();
  bool fillRequest();
  void startTimer(QTimer* timer, int readyInterval);
  bool ready() const;

  THardware* hardware_;
  Session& session_;
  TADCPanelData data_;
  TADCPanelHost host_;
  TMyCodeSiteObject* Logger = nullptr;
};
