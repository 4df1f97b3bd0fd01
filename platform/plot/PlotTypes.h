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

enum class PlotGradientDirection { BottomTop = 0, TopBottom = 1, LeftRight = 2, RightLeft = 3 };

// The pointer modes of the data view: select (objects react to the mouse),
// zoom box (a press starts a box, the release zooms to it) and axis scroll (a
// drag moves the axes).
enum class PlotPointerMode { Select = 0, ZoomBox = 1, ScrollAxes = 2 };

// Layers the objects are drawn on, lowest first; the data view is on 90 and
// objects default to 100.
constexpr int PlotLowestLayer = 90;
constexpr int PlotHighestLayer = 121;
constexpr int PlotDefaultLayer = 100;

} // namespace kr
