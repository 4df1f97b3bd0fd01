#pragma once

// The X scroll bar of a plot window, counted in hundredths of the X axis
// unit: the bar covers the data from its smallest X to its largest (or to the
// end of the view when the view reaches past the data), and its page is the
// visible span.
struct XScrollRange {
  int Minimum = 0;
  int Maximum = 100;
  int PageSize = 100;
  int PageStep = 25; // a click beside the thumb moves a quarter of a page

  // The range for data running from xMin to xMax seen through a span of
  // xSpan; without data the thumb fills the bar.
  static XScrollRange For(bool hasData, double xMin, double xMax, double xSpan, const XScrollRange& previous);
  // The bar position that shows an X minimum.
  static int PositionFor(double xMin);
  // The X minimum a bar position shows: the start of the data at the left
  // end, the last span of the data at the right end.
  double XMinAt(int position, double xMin, double xMax, double xSpan) const;
};
