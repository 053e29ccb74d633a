// Arithmetic of the stamp over a page preview, shared by the placement dialog, its widget
// and the command line: angles, millimetres, the shown and the exported turned images.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Width in pixels of the placement dialog's page preview.
inline constexpr int STAMP_PREVIEW_WIDTH = 780;
// Pixels between the stamp widget's edge and the shown image.
inline constexpr int STAMP_WIDGET_MARGIN = 8;
// Where the stamp widget first sits over the preview, in preview pixels.
inline constexpr int STAMP_START_POSITION = 80;

// ((value + 180) floored-mod 360) - 180, with |r| < 0.01 made exactly 0.
double normalized_stamp_angle(double value);
// The nearest whole number, halves to the even neighbour.
int round_half_even(double value);

double mm_to_points(double mm);

// Preview pixels per point for a page width in points.
double stamp_preview_scale(double page_width_pt);
// The unrotated stamp's width in preview pixels for width_mm at scale: truncated, at least 30.
int stamp_display_width(double width_mm, double scale);

// The stamp as the widget shows it: base scaled to max(20, display_width) keeping its
// proportions, then turned by angle degrees (clockwise on screen). A null base gives a
// transparent 100 x 60 image.
QImage shown_stamp_image(const QImage& base, int display_width, double angle);
// The full-resolution turned stamp written on the page; null for a null base.
QImage rotated_stamp_image(const QImage& base, double angle);

// The page rectangle in points covered by the shown image of a widget whose top-left corner
// sits at widget_pos (preview pixels).
QRectF stamp_page_rect(QPoint widget_pos, QSize shown_size, double scale);
