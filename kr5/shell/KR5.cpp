#include "kr5/shell/ProgramEntry.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(ApplicationTitle);
  // The version the about box, the log header and the update check report.
  QApplication::setApplicationVersion(QStringLiteral(KR5_VERSION));
  return RunKR5([] { QApplication::exec(); });
}
