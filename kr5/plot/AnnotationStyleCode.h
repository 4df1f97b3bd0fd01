#pragma once

#include "platform/plot/PlotTypes.h"

// The annotation style as the data files and the annotation editor number
// it: 8 boxed, 0 unboxed.
inline constexpr int kBoxedAnnotationCode = 8;
inline constexpr int kUnboxedAnnotationCode = 0;

inline int AnnotationStyleCode(kr::PlotAnnotationStyle style) {
  return style == kr::PlotAnnotationStyle::TextBox ? kBoxedAnnotationCode : kUnboxedAnnotationCode;
}

// Any code but 0 draws a box, so no text written boxed loses its box.
inline kr::PlotAnnotationStyle AnnotationStyleFromCode(int code) {
  return code == kUnboxedAnnotationCode ? kr::PlotAnnotationStyle::Text : kr::PlotAnnotationStyle::TextBox;
}
