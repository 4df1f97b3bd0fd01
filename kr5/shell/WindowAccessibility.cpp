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
  // A window without a title (the splash screen, the alert) is a notice, not
  // a window a user goes to: it keeps its plain role, so that the main
  // window is the first window the bus shows.
  if (!widget->isWindow() || widget->windowTitle().isEmpty())
    return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void InstallWindowAccessibility() {
  // Qt installs a factory once however often it is asked to.
  QAccessible::installFactory(windowFactory);
}
