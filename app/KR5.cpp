#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kestrion 5"));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Kestrion 5"));
  window.show();
  return app.exec();
}
