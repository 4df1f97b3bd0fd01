/*
 * Builds the annotation dialog in its constructor: first the widgets, then nested layouts that
 * place them, and last the two button connections. OK and Cancel just end the dialog with accept
 * or reject, so whoever shows it reads the text, the box choice and the association from the
 * public widgets afterwards. The widgets are children of the dialog and go with it.
 */
#include "kr5/plot/TFormAnnotationEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormAnnotationEdit::TFormAnnotationEdit(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Edit Annotation"));
  LabelAnnotationType = new QLabel(QStringLiteral("Annotation Type:"), this);
  HTMLRadioButtonBoxed = new QRadioButton(QStringLiteral("Boxed Annotation"), this);
  HTMLRadioButtonBoxed->setToolTip(QStringLiteral("Display annotation in a box"));
  // Radio buttons with the same parent exclude each other, so checking this one is enough to start
  // in a definite state.
  HTMLRadioButtonBoxed->setChecked(true);
  HTMLRadioButtonUnBoxed = new QRadioButton(QStringLiteral("Unboxed Annotation"), this);
  HTMLRadioButtonUnBoxed->setToolTip(QStringLiteral("Display annotation without a box"));
  LabelAssociation = new QLabel(QStringLiteral("Association:"), this);
  AdvOfficeComboBoxAssociation = new QComboBox(this);
  // Tab skips the box; it takes the focus by a click.
  AdvOfficeComboBoxAssociation->setFocusPolicy(Qt::ClickFocus);
  AdvOfficeComboBoxAssociation->setToolTip(
      QStringLiteral("Select item with which to associate this annotation.\r\n\r\nIf you associate it with a channel, "
                     "it will scroll with that.\r\nchannel. If you associate it with the plot, it will remain "
                     "\r\nstationary when the plot is scrolled."));
  LabelMemoText = new QLabel(QStringLiteral("Annotation Text:"), this);
  Memo = new QPlainTextEdit(QStringLiteral("Memo"), this);
  Memo->setToolTip(QStringLiteral("Enter annotation text"));
  AdvGlowButtonOK = new QPushButton(QStringLiteral("OK"), this);
  AdvGlowButtonOK->setToolTip(QStringLiteral("Create the annotation"));
  AdvGlowButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  AdvGlowButtonCancel->setToolTip(QStringLiteral("Don't create the annotation"));

  auto* type = new QHBoxLayout;
  type->addWidget(HTMLRadioButtonBoxed);
  type->addWidget(HTMLRadioButtonUnBoxed);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AdvGlowButtonOK);
  buttons->addStretch(1);
  buttons->addWidget(AdvGlowButtonCancel);
  // Built with the dialog as parent, this layout becomes the dialog's own.
  auto* column = new QVBoxLayout(this);
  column->addWidget(LabelAnnotationType);
  column->addLayout(type);
  column->addWidget(LabelAssociation);
  column->addWidget(AdvOfficeComboBoxAssociation);
  column->addWidget(LabelMemoText);
  // The text field alone has a stretch factor, so it takes the extra height when the dialog grows.
  column->addWidget(Memo, 1);
  column->addLayout(buttons);
  resize(388, 257);
  connect(AdvGlowButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(AdvGlowButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}
