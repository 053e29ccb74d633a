// Zoom and fit arithmetic of the viewer, as pure functions.
#pragma once

namespace zoom_math {

constexpr double points_to_pixels = 4.0 / 3.0; // 96 px per inch / 72 pt per inch
constexpr int min_percent = 25;
constexpr int max_percent = 800;
constexpr int step_percent = 10;
constexpr double min_fit_factor = 0.35;
constexpr double max_fit_factor = 32.0;
constexpr int fit_room = 72;
constexpr int min_available = 300;
constexpr int refit_threshold = 30;
constexpr int refit_delay_ms = 80;

// Nearest whole number, exact halves to the even neighbour.
int round_half_even(double value);
// percent rounded and clamped to 25 … 800.
int clamp_percent(double percent);
// The factor for a whole percentage.
double factor_for_percent(int percent);
// Width available to a fitted page in a viewport: viewport − 72, at least 300.
int available_width(int viewport_width);
// Fitted factor for a page width in points, clamped to 0.35 … 32.0.
double fit_factor(double available, double page_width);
// The percentage shown for a factor, rounded and clamped separately from the factor.
int percent_for_factor(double factor);

} // namespace zoom_math
