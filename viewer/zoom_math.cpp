/*
 * Converts between whole zoom percentages and drawing factors, and fits a page's width to the
 * viewport.
 */
#include "viewer/zoom_math.h"

#include <algorithm>
#include <cmath>

namespace zoom_math {

int round_half_even(double value)
{
    return static_cast<int>(std::nearbyint(value)); // default rounding mode: ties to even
}

int clamp_percent(double percent)
{
    // Rounds before clamping: 112.5 gives 112, 900 gives 800.
    return std::clamp(round_half_even(percent), min_percent, max_percent);
}

double factor_for_percent(int percent)
{
    return points_to_pixels * percent / 100.0;
}

int available_width(int viewport_width)
{
    return std::max(viewport_width - fit_room, min_available);
}

double fit_factor(double available, double page_width)
{
    return std::clamp(available / page_width, min_fit_factor, max_fit_factor);
}

int percent_for_factor(double factor)
{
    // The top fit factor, 32.0, would be 2400 %, so it reads 800 here.
    return clamp_percent(factor / points_to_pixels * 100.0);
}

} // namespace zoom_math
