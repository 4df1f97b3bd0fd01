#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The modal dialog "Edit Annotation": the text of a user annotation, whether
// it is drawn in a box, and what it belongs to (the plot or one of its
// channels). It holds no logic: the plot window's annotation commands fill
// it, show it and read it back.
class TFormAnnotationEdit : public QDialog {
public:
  explicit TFormAnnotationEdit(QWidget* owner);

  QLabel* LabelAnnotationType;
  QRadioButton* HTMLRadioButtonBoxed;
  QRadioButton* HTMLRadioButtonUnBoxed;
  QLabel* LabelAssociation;
  QComboBox* AdvOfficeComboBoxAssociation;
  QLabel* LabelMemoText;
  QPlainTextEdit* Memo;
  QPushButton* AdvGlowButtonOK;
  QPushButton* AdvGlowButtonCancel;
};
