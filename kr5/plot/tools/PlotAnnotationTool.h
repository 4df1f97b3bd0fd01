#pragma once

#include "kr5/plot/tools/PlotTool.h"

#include <vector>

struct AnnotationInfo;

// The user's annotations of a plot window: adding, selecting, editing and
// deleting them through the annotation editor.
class PlotAnnotationTool : public PlotTool {
public:
  PlotAnnotationTool(TFormPlot& window, kr::PlotSurface& surface);

  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  // Annotations are added to, edited on and deleted from a plot with data.
  void DataChanged(bool hasPoints) override;

  void ActionAnnotationAddExecute();
  void ActionAnnotationEditExecute();
  void ActionAnnotationDeleteExecute();
  void OnAnnotationClick(int index);
  void OnAnnotationPopupMenu(int index);

  // The index on the surface of the annotation last clicked, or -1.
  int LastSelectedAnnotation = -1;

private:
  // The window's record of the annotation last clicked; the list's end when
  // there is none.
  std::vector<AnnotationInfo*>::iterator selectedInfo();
};
