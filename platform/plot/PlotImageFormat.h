#pragma once

namespace kr {

// The image files a plot surface writes: PNG at the strongest compression,
// JPEG at quality 100 with progressive scans, BMP, and the enhanced metafile
// (vector records) that other programs import.
enum class PlotImageFormat { Png, Jpeg, Bmp, Emf };

} // namespace kr
