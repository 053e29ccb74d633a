/*
 * Converts between page points and preview pixels, and turns a signature pixmap into a temporary
 * PNG. The page width fixes one scale; signature_start_pixels uses it to go from points to pixels
 * and signature_point to come back, so both must be given the same scale and start.
 */
#include "signature/signature_geometry.h"

#include <QDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <stdexcept>

// page_width must be above zero. A page 595 points wide gives 760 / 595, about 1.277 pixels per
// point.
double signature_preview_scale(double page_width)
{
    return SIGNATURE_PREVIEW_WIDTH / page_width;
}

double signature_height(double width, QSize source)
{
    // Width 190 with a 400 x 100 source gives 47.5.
    if (source.width() > 0 && source.height() > 0)
        return width * (double(source.height()) / std::max(1, source.width()));
    // Without a usable source the height is a fixed share of the width: 190 gives 60.8, while 50
    // would give 16 and is raised to 20.
    return std::max(20.0, width * 0.32);
}

QPixmap scaled_signature(const QPixmap& original, int width_px)
{
    if (original.isNull())
        return QPixmap();
    return original.scaledToWidth(std::max(30, width_px), Qt::SmoothTransformation);
}

QPoint signature_start_pixels(QPointF start, double scale, QSize image_px, QSize page_px, int inset)
{
    const QSize frame = image_px + QSize(2 * inset, 2 * inset);
    // The outer max comes last, so a frame larger than the page sits at 0 instead of going
    // negative.
    const int fx = std::max(0, std::min(int(std::lround(start.x() * scale)) - inset, page_px.width() - frame.width()));
    const int fy = std::max(0, std::min(int(std::lround(start.y() * scale)) - inset, page_px.height() - frame.height()));
    return QPoint(fx + inset, fy + inset);
}

double signature_point(int pixels, double scale, double start)
{
    // Pixels are whole, so converting back loses a little: 80 points at 1.277 become pixel 102,
    // which would return as about 79.9. A pixel equal to the rounded start therefore yields start
    // itself.
    return pixels == std::lround(start * scale) ? start : pixels / scale;
}

int signature_page_index(int page_number, int page_count)
{
    // A page_count of 0 also gives 0.
    return std::max(0, std::min(page_number - 1, page_count - 1));
}

QString write_signature_png(const QPixmap& image)
{
    if (image.isNull())
        return {};
    // QTemporaryFile creates the file owner-only (0600) under a unique name
    QTemporaryFile file(QDir::temp().filePath("XXXXXX_firma_tarvelo.png"));
    // The file has to outlive this object, so removing it later falls to whoever receives the
    // path.
    file.setAutoRemove(false);
    if (!file.open())
        throw std::runtime_error(file.errorString().toStdString());
    const QString path = file.fileName();
    // The flush is part of the test because buffered bytes may fail to reach the disk only then.
    const bool saved = image.save(&file, "PNG") && file.flush();
    file.close();
    if (!saved) {
        QFile::remove(path);
        return {};
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}
