// Small image files for the image tools' tests, including formats Qt cannot write.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

// A baseline uncompressed RGB TIFF with one page per entry, each filled with its colour.
struct TiffPage {
    QSize size;
    QColor colour;
};
void write_multipage_tiff(const QString& path, const std::vector<TiffPage>& pages);

// Saves a uniformly filled image of the format in the file format of path's suffix.
void write_filled_image(const QString& path, QSize size, QColor colour,
                        QImage::Format format = QImage::Format_RGB32);

// The mean colour of the central quarter of an image (tolerant of JPEG noise).
QColor centre_colour(const QImage& image);
// True when every channel of a and b differs by at most tolerance.
bool close_colours(QColor a, QColor b, int tolerance = 12);
