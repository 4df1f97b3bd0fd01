/*
 * Creates the Qt application first, then passes its event loop to RunKR5.
 */
#include "app/ProgramEntry.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(ApplicationTitle);
  return RunKR5([] { QApplication::exec(); });
}
