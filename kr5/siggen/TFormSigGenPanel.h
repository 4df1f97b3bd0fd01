#pragma once

#include "platform/dataflow/SampleStage.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QVBoxLayout;
class Session;
class TCompositeWaveformQuantizer;
class TFormSigGenUnit;
class TFrequencyUnits;
class TMyCodeSiteObject;
struct SigGenFileItem;
struct TSignalSourceState;
struct TSigGenInfo;

// The software signal source: the settings the eight generators share
// (sampling rate, resolution, buffer size, distortion, quantization), the
// eight generator rows and the selector that makes the bank the signal
// source. Start turns the settings into one block and sends it, framed by a
// start carrying the rate and a stop, into the data link's input; when the
// settings cannot be generated it shows why once, sends nothing, ends a
// continuous run and returns false.
class TFormSigGenPanel : public QWidget {
public:
  // Where the panel's data files live: the data module's signal-generator
  // folder (ending with '/'), which the file dialogs change, and the data
  // folder whose "SigGenData/" is the default one. Empty in a test that
  // saves nothing.
  struct Folders {
    std::function<QString()> SigGenPath;
    std::function<void(const QString&)> SetSigGenPath;
    QString DataFolder;
  };

  // info, units, source, dataLinkInput and session outlive the panel.
  TFormSigGenPanel(TSigGenInfo& info, TFrequencyUnits* units, TSignalSourceState& source,
                   kr::SampleInput& dataLinkInput, Session& session, Folders folders = {}, QWidget* parent = nullptr);
  ~TFormSigGenPanel() override;
  TFormSigGenPanel(const TFormSigGenPanel&) = delete;
  TFormSigGenPanel& operator=(const TFormSigGenPanel&) = delete;

  static constexpr int BufferSizeCount = 12;
  static constexpr int ResolutionCount = 13;

  bool Start();
  void SetSelected(bool selected);
  void SetEnabled(bool enabled);
  int GetEnabledSGCount() const;
  void SetSamplingRate(double hertz);
  double GetSamplingRate() const;
  void SetSampleWidth(int index);
  int GetSampleWidth() const;
  void SetBufferSize(int index);
  int GetBufferSize() const;
  void SetQuantizationState(bool state);
  bool GetQuantizationState() const;
  void SetDistortionCoefficient(int index, double value);
  void SetDistortionControlState();
  void SetFreqUnits();
  void ExpandCollapseCallback(TFormSigGenUnit* row);
  void EnableChangedCallback(TFormSigGenUnit* row);
  void ActionShowAllExecute();
  void ActionHideAllExecute();

  // The data file. Save writes the set-up to the folder under SigGenFileName,
  // keeping a replaced file as its backup; false, with the failure shown,
  // when it could not. Load applies a file's values in file order, as the
  // controls would; false when the file is missing, of another kind, or a
  // value could not be applied (the rest still is).
  bool Save();
  bool Load(const QString& path);
  // The name with the data-file extension, and its backup's name.
  static QString SigGenDataFileName(const QString& fileName);
  static QString SigGenBackupFileName(const QString& fileName);
  void ActionLoadExecute();
  void ActionSaveExecute();
  void ActionEditExecute();

  QString SigGenFileName;
  QString SigGenName = QStringLiteral("Unnamed");
  QStringList SigGenComment;

  QAction* ActionLoad;
  QAction* ActionSave;
  QAction* ActionEdit;
  QAction* ActionShowAll;
  QAction* ActionHideAll;

  bool SelectedAsSource = false;
  bool Constructed = false;
  std::vector<TFormSigGenUnit*> Units;

  QLabel* LabelSGPanelCaption;
  QRadioButton* RadioButtonSelect;
  QLineEdit* AdvEditSamplingRate;
  QLabel* LabelFreqUnits;
  QRadioButton* RadioButtonKilohertz;
  QRadioButton* RadioButtonMegahertz;
  QRadioButton* RadioButtonGigahertz;
  QComboBox* AdvOfficeComboBoxResolution;
  QComboBox* ComboBoxBufferSize;
  QCheckBox* HTMLCheckBoxDistortion;
  QWidget* AdvGroupBoxNoiseDistortion;
  QLineEdit* AdvEditDistortionCoefficient[6];
  QCheckBox* HTMLCheckBoxQuantization;
  // The scrolling stack: the shared settings, then the eight rows. It scrolls
  // by whole sections: the sections from the scroll bar's position on that fit
  // its height show, the others are hidden, so no text is ever cut off.
  QWidget* ScrollBox;
  QScrollBar* ScrollBarSections;

  // Each generated block enters here and passes the dump tap on its way to
  // the data link; the tap is the panel's output.
  kr::SampleStage SLGenericRealCookedData;
  kr::SampleStage SLGenericRealDataDump;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void createControls();
  void createToolBar(QLayout* layout);
  void layoutSections();
  // The save and edit actions: the information dialog, then the file.
  void editInformation(bool save);
  void applyFileItem(const SigGenFileItem& item);
  bool generationFailed();
  QString folder() const;
  QWidget* createSettings();
  double unitMultiplier() const;
  int unitDecimals() const;
  // Takes the typed sampling rate, or refuses it with a word to the user and
  // shows the rate in force again.
  void takeSamplingRate();

  void SLGenericRealDataDumpProcessData(const kr::RealBuffer& block);

  TMyCodeSiteObject* Logger = nullptr;
  TSigGenInfo& info_;
  TFrequencyUnits* units_;
  Folders folders_;
  TSignalSourceState& source_;
  Session& session_;
  std::unique_ptr<TCompositeWaveformQuantizer> bank_;
  QVBoxLayout* sectionsLayout_ = nullptr;
  std::vector<QWidget*> sections_;
  double UnitMultiplier = -1.0;
  bool LayoutReady = false;
};
