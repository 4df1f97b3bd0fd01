#pragma once

#include <QString>
#include <QWidget>

// One panel of the main window's tool-panel strip: a caption on the strip's
// tab, the width it opens to and the window it holds, which fills it
// without a border.
class TToolPanel : public QWidget {
  Q_OBJECT
public:
  TToolPanel(const QString& caption, int openWidth, QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  int OpenWidth() const { return openWidth_; }
  void SetOpenWidth(int width);
  int Tag = 0;
  // Puts content into the panel: parented here, without a border, filling it.
  void SetContent(QWidget* content);
  QWidget* Content() const { return content_; }

signals:
  void OpenWidthChanged();
  void CaptionChanged();

private:
  QString caption_;
  int openWidth_;
  QWidget* content_ = nullptr;
};
