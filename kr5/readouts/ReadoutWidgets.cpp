/*
 * Creates the named controls of the readout panels, converts between numbers and edit text, and
 * hands the focus back to the plot after a click. The control builders set names and hints through
 * one template, while value labels are also registered for screen readers. The focus part puts one
 * event filter on the buttons it finds in a form, so it has to be called after they are created.
 */
#include "kr5/readouts/ReadoutWidgets.h"

#include "kr5/readouts/ReadoutValueAccessible.h"

#include "kr5/core/CommonUtility.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace {

// Returns the control in its own type, so a builder can return the result directly. An empty hint
// leaves tool tip and description unset.
template <class Control> Control* named(Control* control, const char* name, const QString& hint) {
  control->setObjectName(QString::fromUtf8(name));
  if (!hint.isEmpty()) {
    control->setToolTip(hint);
    control->setAccessibleDescription(hint);
  }
  return control;
}

} // namespace

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  return named(new QCheckBox(caption, parent), name, hint);
}

QRadioButton* MakeRadioButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  return named(new QRadioButton(caption, parent), name, hint);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* button = named(new QPushButton(caption, parent), name, hint);
  // Captions such as "Reset" repeat within a form; the hint as name tells the buttons apart.
  button->setAccessibleName(hint);
  // In a dialog, Enter pressed in an edit would otherwise click an auto-default button.
  button->setAutoDefault(false);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
  return named(new QLabel(caption, parent), name, QString());
}

QLabel* MakeValueLabel(QWidget* parent, const QString& name, const QString& accessibleName) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Marked before anything asks for its accessible interface, which is made
  // once and kept.
  MarkReadoutValue(label);
  label->setAccessibleName(accessibleName);
  label->setFont(QFont(QStringLiteral("Liberation Mono")));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QLineEdit* MakeNumberEdit(QWidget* parent, const char* name, const QString& accessibleName) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromUtf8(name));
  edit->setAccessibleName(accessibleName);
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

double EditValue(const QLineEdit* edit, bool* ok) {
  const QString text = edit->text().trimmed();
  // In a comma locale "3,84" succeeds here, and text the locale refuses gets a second try with
  // '.'. ok must not be null, and ends false only when both tries fail.
  const double value = QLocale().toDouble(text, ok);
  return *ok ? value : QLocale::c().toDouble(text, ok);
}

void SetEditValue(QLineEdit* edit, double value, int decimals) { edit->setText(FormatFloatTrimmed(value, decimals)); }

void SetHint(QWidget* widget, const QString& hint) { widget->setToolTip(hint); }

namespace {

class MouseUpFocus : public QObject {
public:
  MouseUpFocus(QObject* parent, std::function<QWidget*()> plot) : QObject(parent), plot_(std::move(plot)) {}

protected:
  // The focus moves once the button has taken the release: a button that
  // loses the focus first is no longer down and does not click.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease)
      QTimer::singleShot(0, this, [this] {
        if (QWidget* plot = plot_())
          plot->setFocus(Qt::MouseFocusReason);
      });
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<QWidget*()> plot_;
};

} // namespace

void FocusPlotOnMouseUp(QWidget* form, std::function<QWidget*()> plot, std::initializer_list<QWidget*> except) {
  // The form owns the filter. The search includes buttons inside nested widgets.
  auto* filter = new MouseUpFocus(form, std::move(plot));
  for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
    if (std::find(except.begin(), except.end(), button) == except.end())
      button->installEventFilter(filter);
}
