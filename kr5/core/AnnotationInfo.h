#pragma once

class TFormPlotChannel;
namespace kr {
class PlotAnnotation;
}

// An annotation of a plot surface with the plot channel it belongs to, or
// none for the plot window's own. The annotation belongs to the surface; the
// record to the list that holds it (the plot window's annotation list, or a
// channel for its hover read-outs). The pointer stays valid while other plot
// objects are added and deleted, until the annotation itself is deleted.
struct AnnotationInfo {
  kr::PlotAnnotation* Annotation = nullptr;
  TFormPlotChannel* Channel = nullptr;
};
