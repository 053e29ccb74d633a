// Fixtures for the stamp tests: pages whose content and resources trip naive writers.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>

// Two A4 pages sharing one indirect /Resources dictionary (it already names an image
// /TfOverlay0). Page 1's content leaves "2 0 0 2 0 0 cm" in force (no q/Q); page 2 draws a
// line of text normally.
void make_shared_resources_pdf(const QString& path);

// Ink of an image: pixels darker than threshold in every channel (alpha-blended on white).
bool is_ink(QRgb pixel, int threshold = 110);
// Bounding box of the pixels of image for which pred holds; empty when none.
template <class Pred>
QRect pixel_box(const QImage& image, Pred pred)
{
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pred(image.pixel(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}
