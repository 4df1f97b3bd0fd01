#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFormCodeSite;

// The logging configuration window: which modules write to the log, the
// "Always Log Errors", "Log Numeric Data" and creator-defined switches, the
// log folder and file, and opening a log file. It shows and changes the state
// of the logging layer; every change is stored at once, so closing needs no
// saving step.
class TFormLogging : public QDialog {
public:
  TFormLogging(TFormCodeSite& layer, QWidget* parent = nullptr);

  // Named like the controls, so tests and styles find them by object name.
  QTreeWidget* AdvOutlookList;
  QPushButton* AdvGlowButtonSelectAll;
  QPushButton* AdvGlowButtonSelectNone;
  QPushButton* AdvGlowButtonViewLogFile;
  QPushButton* AdvGlowButtonDone;
  QLabel* LabelLogFileFolder;
  QLabel* LabelLogFileName;
  QLabel* LabelCategoryColor;
  QCheckBox* HTMLCheckBoxLogErrors;
  QCheckBox* HTMLCheckBoxDumpNumericData;
  QCheckBox* HTMLCheckBoxUser;

  void ButtonSelectAllClick();
  void ButtonSelectNoneClick();
  void ButtonViewLogFileClick();
  void ButtonCloseClick();
  void AdvOutlookListCheckBoxClick(QTreeWidgetItem* item, int column);
  void AdvOutlookListSelectionChange();
  void HTMLCheckBoxLogErrorsClick();
  void HTMLCheckBoxDumpNumericDataClick();
  void HTMLCheckBoxUserClick();

private:
  void buildControls();
  // Shows the layer's state; runs none of the click handlers.
  void refresh();
  int rowOf(const QTreeWidgetItem* item) const;
  void showColor(unsigned color);

  TFormCodeSite& layer_;
  QTreeWidgetItem* group_ = nullptr;
};
