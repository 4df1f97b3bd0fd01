#pragma once

#include "platform/dataflow/SampleStage.h"

#include <QWidget>

class Session;
class TFormADCPanel;
class TFormSigGenPanel;
class THardware;
class TMyCodeSiteObject;
class TSLDataLink;

// The "Signal Source" panel: the capture panel on top, the generator panel
// below, exactly one of them selected. It records the choice as the data
// link's source, follows the selected source's blocks into its own tap and
// gives the main window one Start and Stop for whichever source is selected.
// With a capture board present the hardware is the source, without one the
// generators are. Like the capture panel, it asks the tool panel to open as
// wide as its content needs.
class TFormSigSrcPanel : public QWidget {
public:
  // The panel takes both source panels as its children; hardware, dataLink
  // and session outlive it.
  TFormSigSrcPanel(TFormADCPanel* adcPanel, TFormSigGenPanel* sigGenPanel, THardware* hardware, TSLDataLink& dataLink,
                   Session& session, QWidget* parent = nullptr);
  ~TFormSigSrcPanel() override;
  TFormSigSrcPanel(const TFormSigSrcPanel&) = delete;
  TFormSigSrcPanel& operator=(const TFormSigSrcPanel&) = delete;

  void SignalSourceChanged(int kind);
  void Start(bool single);
  void Stop();
  void HardwareChangedCallback();

  TFormADCPanel* ADCPanel;
  TFormSigGenPanel* SigGenPanel;
  // Carries the selected source's blocks unchanged into the dump tap, whose
  // output goes nowhere.
  kr::SampleStage SLAdd;
  kr::SampleStage SLGenericRealDataDump;

protected:
  bool event(QEvent* event) override;

private:
  void SLGenericRealDataDumpProcessData(const kr::RealBuffer& block);

  TMyCodeSiteObject* Logger = nullptr;
  Session& session_;
  THardware* hardware_;
  TSLDataLink& dataLink_;
};
