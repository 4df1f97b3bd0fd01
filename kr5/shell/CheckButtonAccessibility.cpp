#include "kr5/shell/CheckButtonAccessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QKeySequence>

namespace {

// A caption without its mnemonic marks: "&&" stands for one '&'.
QString withoutMnemonic(const QString& caption) {
  QString plain;
  plain.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size())
      ++i;
    else if (caption[i] == u'&')
      continue;
    plain += caption[i];
  }
  return plain;
}

// What Qt's own interface of a check box or radio button reports (name,
// mnemonic, check state), with a toggle and a press that click.
class CheckButtonAccessible : public QAccessibleWidget {
public:
  CheckButtonAccessible(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
      return withoutMnemonic(button()->text());
    if (kind == QAccessible::Accelerator)
      return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    const auto* box = qobject_cast<const QCheckBox*>(button());
    state.checkStateMixed = box != nullptr && box->checkState() == Qt::PartiallyChecked;
    state.pressed = button()->isDown();
    return state;
  }

  QStringList actionNames() const override {
    if (!widget()->isEnabled())
      return QAccessibleWidget::actionNames();
    return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action != toggleAction() && action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    if (widget()->isEnabled())
      button()->click();
  }

private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Asked class by class from the most derived up, before Qt's own interfaces.
QAccessibleInterface* checkButtonFactory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType())
    return nullptr;
  if (className == QLatin1String("QCheckBox"))
    return new CheckButtonAccessible(static_cast<QAbstractButton*>(object), QAccessible::CheckBox);
  if (className == QLatin1String("QRadioButton"))
    return new CheckButtonAccessible(static_cast<QAbstractButton*>(object), QAccessible::RadioButton);
  return nullptr;
}

} // namespace

void InstallCheckButtonAccessibility() {
  // Qt installs a factory once however often it is asked to.
  QAccessible::installFactory(checkButtonFactory);
}
