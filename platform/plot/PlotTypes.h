#pragma once

#include <cstdint>

namespace kr {

// A plot object's identity for its whole life. An object's index in its list
// shifts when an object before it is deleted; its handle never does, so
// events carry handles and records that outlive other objects keep them.
using PlotHandle = std::uint64_t;
constexpr PlotHandle NoPlotHandle = 0;

// Where an annotation's X and Y are measured. Data-view percent runs from the
// left (X) and from the bottom (Y) of the data view: 0 .. 100.
enum class PlotReference {
  DataView = 0,          // X and Y in percent of the data view
  Channel = 1,           // X and Y in axis units
  XChannelYDataView = 2, // X in axis units, Y in percent of the data view
  XDataViewYChannel = 3  // X in percent of the data view, Y in axis units
};

enum class PlotAnnotationStyle {
  Text = 0,   // plain text, no box
  TextBox = 1 // text in a box drawn with the pen and filled with the brush
};

enum class PlotLimitStyle {
  LineX = 0, // vertical line at Line1Position on the X axis
  LineY = 1, // horizontal line at Line1Position on the Y axis
  BandX = 2  // vertical band between Line1Position and Line2Position on the X axis
};

enum class PlotLineStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, None = 5 };

enum class PlotHorizontalAlignment { Left = 0, Center = 1, Right = 2 };
enum class PlotVerticalAlignment { Top = 0, Center = 1, Bottom = 2 };

// Axis label formats: plain value, engineering prefix (k, M, G ...) and
// digits grouped in thousands.
enum class PlotLabelFormat { Value = 0, Prefix = 2, Thousands = 5 };
enum class PlotPrecisionStyle { SignificantDigits = 0, FixedDecimalPoints = 1 };

// Background gradients, from the start colour to the stop colour; numbered in
// the order the appearance panel lists them. "In" runs from the edges
// (start) to the centre (stop), "Out" from the centre to the edges.
enum class PlotGradientDirection {
  BottomLeftToTopRight = 0,
  BottomRightToTopLeft = 1,
  BottomTop = 2,
  CircleIn = 3,
  CircleOut = 4,
  LeftRight = 5,
  RectangleIn = 6,
  RectangleOut = 7,
  RightLeft = 8,
  TopBottom = 9,
  TopLeftToBottomRight = 10,
  TopRightToBottomLeft = 11
};

// The pointer modes of the data view. Select: objects react to the mouse
// (hover, click, drag of movable limits and annotations). ZoomBox: a left
// press in the data view starts a box, the release zooms both axes to it (a
// handler of the press may switch to this mode and the same press starts the
// box). ScrollAxes: a drag in the data view moves both axes. In every mode a
// drag on an axis, outside the data view, scrolls that axis.
enum class PlotPointerMode { Select = 0, ZoomBox = 1, ScrollAxes = 2 };

// Layers the objects are drawn on, lowest first; the data view is on 90 and
// objects default to 100.
constexpr int PlotLowestLayer = 90;
constexpr int PlotHighestLayer = 121;
constexpr int PlotDefaultLayer = 100;

} // namespace kr
