// Writes one line of text over every page of a PDF: Helvetica, filled in red with a constant
// fill opacity, placed in the page's displayed coordinates (top-left origin, y down), so
// /Rotate and MediaBoxes away from 0,0 do not move it.
#pragma once

#include <QString>

namespace engine {

struct WatermarkText {
    QString text;
    double font_size = 48;        // points
    double opacity = 0.18;        // fill alpha, 0 to 1
    double angle_degrees = 0;     // counter-clockwise as seen on the page, about the start
    double x_from_middle = -140;  // baseline start: page middle + this, in points
    double baseline_fraction = 0.5; // baseline start: this fraction of the page height
};

// Reads input (authenticating with password when it needs one), adds the text to every page
// and saves to output atomically. Throws EngineError with the engine's message; output names
// the input is refused before anything is written. Any thread, one call per document.
void write_watermark(const QString& input, const QString& output, const WatermarkText& mark,
                     const QString& password = {});

} // namespace engine
