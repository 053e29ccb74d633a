// Page rotation: the arithmetic of the /Rotate attribute, and setting it on chosen pages.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace engine {

// A raw /Rotate value as MuPDF reads it: taken modulo 360 and snapped to the nearest
// multiple of 90, so 0, 90, 180 or 270.
int normalized_rotation(int raw);

// The rotation after turning a page at current by angle degrees clockwise: modulo 360,
// always 0 to 359.
int rotation_after(int current, int angle);

struct RotationResult {
    int page_count = 0;
    int rotated = 0; // pages that were turned
};

// Reads input (authenticating with password when it needs one), asks select for the page
// indexes to turn given the page count, turns each by angle and saves to output atomically.
// select may throw; its exception passes through before anything is written. Throws
// EngineError with the engine's message; output naming the input is refused. Any thread.
RotationResult rotate_pages(const QString& input, const QString& output, int angle,
                            const std::function<std::vector<int>(int page_count)>& select,
                            const QString& password = {});

} // namespace engine
