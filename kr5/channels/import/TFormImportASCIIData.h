#pragma once

#include "kr5/channels/import/TASCIIImport.h"
#include "kr5/channels/import/TImportSettings.h"
#include "kr5/core/CrossThreadQueue.h"

#include <QDialog>

#include <deque>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TMyCodeSiteObject;
struct TImportFileInfo;

// The dialog through which a channel takes samples from ASCII data files.
// Interactive, it lists the import folder's files, parses them a few at a
// time, shows the chosen file's values and lets the user pick the columns,
// their interleave order, the width and the rate; Import reads the whole
// file and leaves the interleaved samples in ReturnBuffer. Non-interactive,
// ImportFile reads one file's first column. The dialog owns every record
// and thread; a record is freed only after its thread has been joined.
class TFormImportASCIIData : public QDialog {
public:
  TFormImportASCIIData(QWidget* owner, const TImportSettings& settings, const QString& fileName, bool interactive);
  ~TFormImportASCIIData() override;

  // 0 imported, 1 no valid data, 2 file not found, 3 file could not be opened.
  int ImportFile(const QString& fileName);
  int GetSampleCount() const;
  int GetSampleWidth() const;
  void SetSampleWidth(int bits);
  double GetSamplingRate() const;
  void SetSamplingRate(double hz);
  static int ConvertIndexToSampleWidth(int index);
  static int ConvertSampleWidthToIndex(int bits);

  // The settings as the dialog leaves them after an import.
  TImportSettings Settings;
  std::vector<double> ReturnBuffer;
  bool HasNegativeData = false;
  // The files listed, in the order their results arrived.
  std::vector<TImportFileInfo*> ImportFileList;
  int SelectedFileIndex = -1;
  // File columns (1-based) in the interleave list's order.
  std::vector<int> SelectedColumns() const;

  QLineEdit* AdvEditPath;
  QTreeWidget* AdvOutlookListFiles;
  QTableWidget* Grid;
  QListWidget* AdvOutlookListSelected;
  QLineEdit* AdvEditChannelName;
  QLineEdit* AdvEditSamplingRate;
  QComboBox* AdvOfficeComboBoxSampleWidth;
  QCheckBox* HTMLCheckBox2sComplement;
  QPlainTextEdit* AdvMemoFileData;
  QRadioButton* HTMLRadioButtonUnsignedInt;
  QRadioButton* HTMLRadioButtonSignedInt;
  QRadioButton* HTMLRadioButtonDouble;
  QRadioButton* HTMLRadioButtonHex;
  QRadioButton* HTMLRadioButtonBinary;
  QPushButton* AdvGlowButtonOverride;
  QPushButton* AdvGlowButtonImport;
  QProgressBar* Progress;

  void GetImportFileList();
  void AdvGlowButtonImportClick();
  void AdvGlowButtonOverrideClick();
  void GridCheckBoxClick(int column, bool checked);

private:
  TImportFileInfo* newRecord(const QString& fileName);
  void start(TImportFileInfo& info);
  void startWaiting();
  void threadDone(TASCIIImport::Done done);
  void stopAll();
  void UpdateDisplay(TImportFileInfo& info);
  void PrepareData(TImportFileInfo& info);
  void selectionChanged();
  void pathEdited();
  void storeSettings(const TImportFileInfo& info);
  TImportFileInfo* selected() const;
  void showProgress();

  TMyCodeSiteObject* Logger;
  const bool Interactive;
  bool listingDone_ = false;
  int nextSerial_ = 1;
  std::map<int, std::unique_ptr<TImportFileInfo>> records_;
  std::deque<TImportFileInfo*> waiting_;
  int running_ = 0;
  std::vector<int> checkedOrder_; // checked grid columns, oldest first
  std::vector<QTreeWidgetItem*> listNodes_;
  TImportFileInfo* reading_ = nullptr;
  kr::CrossThreadQueue<TASCIIImport::Done> results_;
};
