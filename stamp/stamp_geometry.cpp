/*
 * Turns a stamp's millimetres, degrees and widget position into preview pixels, turned images and
 * page points, with functions that keep no state.
 */
#include "stamp/stamp_geometry.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

double normalized_stamp_angle(double value)
{
    double r = std::fmod(value + 180.0, 360.0);
    // fmod keeps the sign of its first argument: -190 gives -10 here, then 350, and ends as 170.
    // An input of 180 ends as -180.
    if (r < 0)
        r += 360.0;
    r -= 180.0;
    if (std::fabs(r) < 0.01)
        r = 0.0;
    return r;
}

int round_half_even(double value)
{
    const double lower = std::floor(value);
    const double diff = value - lower;
    double r = lower;
    // 2.5 stays at its even floor 2, 3.5 rises to 4.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0))
        r = lower + 1.0;
    return int(r);
}

double mm_to_points(double mm)
{
    return mm * 72.0 / 25.4;
}

double stamp_preview_scale(double page_width_pt)
{
    return STAMP_PREVIEW_WIDTH / page_width_pt;
}

int stamp_display_width(double width_mm, double scale)
{
    return std::max(30, int(mm_to_points(width_mm) * scale));
}

QImage shown_stamp_image(const QImage& base, int display_width, double angle)
{
    if (base.isNull()) {
        QImage empty(100, 60, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }
    const QImage scaled = base.scaledToWidth(std::max(20, display_width), Qt::SmoothTransformation);
    // The result grows to the turned stamp's bounding box.
    return scaled.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
}

QImage rotated_stamp_image(const QImage& base, double angle)
{
    if (base.isNull())
        return {};
    return base.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
}

QRectF stamp_page_rect(QPoint widget_pos, QSize shown_size, double scale)
{
    // widget_pos is the widget's corner, not the image's: at scale 2, position 80 gives (80 + 8) /
    // 2 = 44 points.
    return QRectF((widget_pos.x() + STAMP_WIDGET_MARGIN) / scale, (widget_pos.y() + STAMP_WIDGET_MARGIN) / scale,
                  shown_size.width() / scale, shown_size.height() / scale);
}
