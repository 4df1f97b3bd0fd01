#pragma once

#include <QWidget>

class QScrollArea;
class QTabWidget;
class TMyCodeSiteObject;
class TPlotReadoutForms;

// The readouts panel of a plot window: it creates every readout form of the
// plot and its FFT controls, enters them in the plot's record, and shows the
// one readout form that fits the plot type, with the FFT controls and ACPR
// tool panels only in the FFT types. Given the plot's tool tabs, it becomes
// the readouts tab and adds the FFT controls and ACPR tabs behind it.
class TFormPlotReadoutsPanel : public QWidget {
public:
  TFormPlotReadoutsPanel(TPlotReadoutForms& forms, QTabWidget* toolTabs);
  ~TFormPlotReadoutsPanel() override;

  void SetPlotType(int plotType);
  void FormResize();

  // The readouts tool panel's caption (its tab's text).
  QString Caption() const { return caption_; }
  bool ControlsShown() const { return controlsShown_; }
  // The width the panel needs to show its widest readout form whole.
  int WidestFormWidth() const;

  QScrollArea* ScrollBox = nullptr;
  QWidget* AdvPanelBackground = nullptr;
  QWidget* AdvPanel = nullptr;
  QScrollArea* AdvToolPanelControls = nullptr;
  QScrollArea* AdvToolPanelACPR = nullptr;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // Shows one readout form, sizes the panel to it and captions the tab.
  void showOnly(QWidget* form, QSize size, const QString& caption, bool fftTools);
  void setCaption(const QString& caption);
  void setToolPanelsShown(bool shown);

  TPlotReadoutForms& forms_;
  QTabWidget* toolTabs_;
  QSize timeDomainSize_, fftSize_, twoToneSize_, histogramSize_, inlDnlSize_;
  QString caption_;
  bool controlsShown_ = false;
  TMyCodeSiteObject* Logger = nullptr;
};
