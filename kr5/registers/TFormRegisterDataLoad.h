#pragma once

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <vector>

class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QToolButton;
class TMyCodeSiteObject;
class TRegisterUtility;
namespace kr {
class RichTextToolBar;
}

// "Load Register Data": lists the register data files of the attached
// hardware (never its default file), shows the selected file's comment for
// editing (an edited comment is written back into that file alone), refuses
// files made for a newer DUT script, and loads the chosen file into the
// register panels through the register utility, which must outlive it.
class TFormRegisterDataLoad : public QDialog {
  Q_OBJECT
public:
  struct TFileInfo {
    QDateTime Date;
    bool Loadable = false;
  };

  TFormRegisterDataLoad(QWidget* owner, TRegisterUtility& utility);
  ~TFormRegisterDataLoad() override;

  void AdvOutlookListDataFilesSelectionChange();
  void AdvGlowButtonLoadClick();
  // Loads the selected file when it can be loaded (double click, Enter).
  void LoadIfLoadable();

  QTreeWidget* AdvOutlookListDataFiles;
  QLabel* LabelEditorInfo;
  kr::RichTextToolBar* AdvToolBar;
  QFontComboBox* AdvOfficeFontSelector;
  QComboBox* AdvOfficeFontSizeSelector;
  QToolButton* AdvOfficeColorSelector;
  QTextEdit* RichEdit;
  QPushButton* AdvGlowButtonLoad;
  QPushButton* AdvGlowButtonCancel;
  QStringList DataFiles;
  std::vector<TFileInfo> FileInfo;
  int SelectedDataFileIndex = -1;
  QString SelectedDataFile;
  bool CommentChanged = false;
  static const QString ObsoleteFileText;

protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void PopulateDataFileLists();
  void writeBackComment();

  TRegisterUtility& utility_;
  TMyCodeSiteObject* Logger = nullptr;
};
