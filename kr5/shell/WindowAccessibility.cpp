#include "kr5/shell/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// Asked class by class from the most derived up: windows of Qt's own kinds
// (main windows, dialogs, menus) are answered at their own class before
// this is asked for "QWidget".
QAccessibleInterface* windowFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QWidget") || object == nullptr || !object->isWidgetType())
    return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (!widget->isWindow())
    return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void InstallWindowAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(windowFactory);
    return true;
  }();
  (void)installed;
}
