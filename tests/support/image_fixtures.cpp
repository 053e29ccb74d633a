/*
 * Builds image files, byte by byte or through QImage, and measures the colour of images read back.
 * The TIFF writer appends little-endian values to one buffer and patches earlier offsets once
 * later positions are known, so the whole file is complete in memory before it is written. The
 * colour check averages a central region and compares within a tolerance.
 */
#include "support/image_fixtures.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>
#include <stdexcept>

namespace {

void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Overwrites four bytes already in the buffer; at + 4 must not go past its end, because nothing
// here checks it.
void set32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

} // namespace

void write_multipage_tiff(const QString& path, const std::vector<TiffPage>& pages)
{
    QByteArray b("II*\0", 4);
    // Position of the field that must point to the next directory: first the one in the header at
    // byte 4, then the one closing each directory. It stays 0, the end of the chain, unless
    // another page patches it.
    int next_link = int(b.size());
    put32(b, 0);
    for (const TiffPage& p : pages) {
        const quint32 w = quint32(p.size.width());
        const quint32 h = quint32(p.size.height());
        // pixels first, then the bits-per-sample triple, then the directory
        const quint32 strip = quint32(b.size());
        for (quint32 i = 0; i < w * h; ++i) {
            b.append(char(p.colour.red()));
            b.append(char(p.colour.green()));
            b.append(char(p.colour.blue()));
        }
        // TIFF directories start on even offsets. A first page of 3 x 3 pixels ends at 8 + 27 =
        // 35, so one padding byte moves the triple to 36 and the directory to 42.
        if (b.size() % 2)
            b.append('\0');
        const quint32 bits = quint32(b.size());
        put16(b, 8);
        put16(b, 8);
        put16(b, 8);
        set32(b, next_link, quint32(b.size()));
        struct Entry { quint16 tag, type; quint32 count, value; };
        // Entries must stay in ascending tag order. The whole page is one strip, hence h rows and
        // w * h * 3 bytes.
        const Entry entries[] = {
            {256, 4, 1, w},          {257, 4, 1, h},     {258, 3, 3, bits},  {259, 3, 1, 1},
            {262, 3, 1, 2},          {273, 4, 1, strip}, {277, 3, 1, 3},     {278, 4, 1, h},
            {279, 4, 1, w * h * 3},  {284, 3, 1, 1},
        };
        put16(b, quint16(std::size(entries)));
        for (const Entry& e : entries) {
            put16(b, e.tag);
            put16(b, e.type);
            put32(b, e.count);
            // A single 16-bit value sits in the first half of the four-byte field. The three
            // values of tag 258 do not fit, so that field holds their offset instead.
            if (e.type == 3 && e.count == 1) {
                put16(b, quint16(e.value));
                put16(b, 0);
            } else {
                put32(b, e.value);
            }
        }
        next_link = int(b.size());
        put32(b, 0);
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void write_filled_image(const QString& path, QSize size, QColor colour, QImage::Format format)
{
    // Filling in ARGB32 and converting afterwards lets a palette format get its colour table from
    // the conversion.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image = image.convertToFormat(format);
    if (!image.save(path))
        throw std::runtime_error("cannot write " + path.toStdString());
}

QColor centre_colour(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = rgb.height() / 4; y < rgb.height() * 3 / 4; ++y)
        for (int x = rgb.width() / 4; x < rgb.width() * 3 / 4; ++x) {
            const QRgb px = rgb.pixel(x, y);
            r += qRed(px);
            g += qGreen(px);
            b += qBlue(px);
            ++n;
        }
    // Integer bounds can leave nothing to average: a 1 x 1 image gives the range 0 to 0, and the
    // result is an invalid QColor.
    if (n == 0)
        return {};
    return QColor(int(r / n), int(g / n), int(b / n));
}

bool close_colours(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}
