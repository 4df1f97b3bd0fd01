#pragma once

#include <vector>

// The zoom factor of each position of a zoom slider: the first position
// shows the widest view, every step to the right narrows it by the same
// amount, so that moving a slider to the right zooms in.
std::vector<double> MakeZoomTable(int steps, double widest, double narrowest);

// The rightmost position whose factor still reaches factor (the narrowest
// view that shows at least that much); 0 when no position does.
int ZoomSliderPositionFor(const std::vector<double>& table, double factor);
