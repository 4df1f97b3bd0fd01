/*
 * Chooses the object that answers for the user interface and supplies the base class's do-nothing
 * answers. Current prefers the installed services, then the default ones, then the desktop object,
 * so a fake hides the program's own services until Install(nullptr).
 */
#include "kr5/core/UiServices.h"

#include "kr5/core/DesktopUiServices.h"

#include <QCursor>

namespace {
DesktopUiServices desktopServices;
// Both pointers are borrowed, so an object must be unset here before it is destroyed.
UiServices* defaultServices = nullptr;
UiServices* installed = nullptr;
} // namespace

UiServices& UiServices::Current() {
  if (installed)
    return *installed;
  return defaultServices ? *defaultServices : desktopServices;
}

void UiServices::Install(UiServices* services) { installed = services; }

void UiServices::SetDefault(UiServices* services) { defaultServices = services; }

QString UiServices::GetOpenFileName(QWidget*, const QString&, const QString&, const QString&) { return QString(); }

int UiServices::ShowModal(QDialog&) { return 0; }

UiServices::ProgramRun UiServices::RunProgram(const QString&, const QStringList&, const QString&, int) {
  return prNotStarted;
}

bool UiServices::OpenDocumentAt(const QString&, const QString&) { return false; }

QPoint UiServices::CursorPosition() { return QCursor::pos(); }

void UiServices::SetCursorPosition(const QPoint& position) { QCursor::setPos(position); }
