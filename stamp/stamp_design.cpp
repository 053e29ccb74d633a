/*
 * Turns a stamp design into an image in two stages. stamp_layout works out the frame, logo box and
 * text bands as plain arithmetic without painting, and paint_stamp draws what it returned. Fonts
 * are chosen while painting, by fit_stamp_font, from the limits stored in each band. The logo is
 * loaded before the layout because its presence decides the text column and alignment.
 */
#include "stamp/stamp_design.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <stdexcept>

namespace {
const QColor INK("#111111");
}

int default_stamp_width_px(int width_mm)
{
    // Millimetres to pixels at 300 per inch, cut to a whole number: 60 mm gives 708.
    return int(width_mm / 25.4 * 300);
}

StampLayout stamp_layout(const StampDesign& design, int requested_width, bool has_logo)
{
    StampLayout l;
    QStringList lines = design.lines;
    bool any_text = false;
    for (const QString& s : lines)
        any_text = any_text || !s.isEmpty();
    // A design without any text still gets one empty band. Otherwise empty lines are kept and take
    // up their own band.
    if (!any_text)
        lines = QStringList{QString()};

    const int W = std::clamp(requested_width, 640, 2600);
    const int n = int(lines.size());
    // The height grows with the number of lines: one line gives 0.17, raised to 0.18, three give
    // 0.29, and seven or more stop at 0.48. At width 708, three lines make 205 pixels.
    const double ratio = std::clamp(0.11 + 0.06 * n, 0.18, 0.48);
    const int H = std::max(170, int(W * ratio));
    l.width = W;
    l.height = H;
    l.margin = std::max(12, int(W * 0.025));
    // The border width is meant for a stamp 900 pixels wide and scales with W: 3 at width 708
    // gives 2.36, cut to 2.
    l.pen = std::max(2, int(design.border_width * W / 900.0));
    l.inset = std::max(l.pen, 2);
    // Moved in by the pen's width so that no part of the stroke is cut off, with one pixel less
    // because drawRect reaches one beyond the given size.
    l.frame = QRect(l.inset, l.inset, W - 2 * l.inset - 1, H - 2 * l.inset - 1);

    const int m = l.margin;
    const int iw = W - 2 * m;
    const int ih = H - 2 * m;
    l.inner = QRect(m, m, iw, ih);

    l.has_logo = has_logo;
    int lw = 0;
    if (has_logo) {
        lw = int(iw * 0.23);
        // The gap is scaled by the stamp's own pixels per millimetre, so it keeps its proportion
        // at any target width: 3 mm of 60 at width 708 is 35 pixels.
        l.gap = int(double(design.logo_gap_mm) / design.width_mm * W);
        l.logo_box = QRect(design.logo_left ? m : m + iw - lw, m, lw, ih);
    }
    // With the logo on the left, the text starts after logo and gap; otherwise it starts at the
    // margin.
    const int tx = has_logo && design.logo_left ? m + lw + l.gap : m;
    // a gap wider than the room beside the logo leaves no column rather than a negative one
    const int tw = std::max(0, iw - lw - l.gap);
    const int th = ih;
    l.column = QRect(tx, m, tw, th);
    // Text is centred without a logo and otherwise leans towards the side where the logo stands.
    if (!has_logo)
        l.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    else if (design.logo_left)
        l.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    else
        l.alignment = Qt::AlignRight | Qt::AlignVCenter;

    // An emphasized first line gets a share of 1.22 against 1 for the others. For three lines in
    // 171 pixels, 171 * 1.22 / 3.22 gives 64 and the others get 53 each; the pixel lost to
    // truncation stays free at the bottom.
    auto weight = [&](int i) { return i == 0 && design.emphasize_first ? 1.22 : 1.0; };
    double total = 0;
    for (int i = 0; i < n; ++i)
        total += weight(i);
    int y = m;
    for (int i = 0; i < n; ++i) {
        StampBand band;
        const int b = std::max(1, int(th * weight(i) / total));
        band.rect = QRect(tx, y, tw, b);
        band.text = lines.at(i);
        band.bold = i == 0 && design.emphasize_first;
        // The font is fitted to slightly less than the band, leaving air around the text; the
        // floor of 10 keeps the limits positive in tiny bands.
        band.fit_width = std::max(10, int(tw * 0.96));
        band.fit_height = std::max(10, int(b * 0.78));
        l.bands.push_back(band);
        y += b;
    }
    return l;
}

// Finds the largest point size whose text box fits, by halving the range from 5 up to 1.35 times
// the height. For a height of 41 it searches 5 to 55 and tries 30 first. If nothing fits, size 5
// is returned, so the result may still exceed the limits.
QFont fit_stamp_font(const QString& family, const QString& text, int max_width, int max_height, bool bold)
{
    const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
    int low = 5;
    int high = std::max(6, int(max_height * 1.35));
    int best = 5;
    while (low <= high) {
        const int mid = (low + high) / 2;
        QFont font(family);
        font.setPointSize(mid);
        font.setBold(bold);
        const QRect box = QFontMetrics(font).boundingRect(measured);
        if (box.width() <= max_width && box.height() <= max_height) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    QFont font(family);
    font.setPointSize(best);
    font.setBold(bold);
    return font;
}

QImage paint_stamp(const StampDesign& design, std::optional<int> target_width)
{
    QImage logo;
    if (!design.logo_path.isEmpty())
        logo.load(design.logo_path);
    // A logo that cannot be loaded counts as no logo, and the text takes the full width, centred.
    const bool has_logo = !logo.isNull();
    const StampLayout l =
        stamp_layout(design, target_width ? *target_width : default_stamp_width_px(design.width_mm), has_logo);

    QImage image(l.width, l.height, QImage::Format_ARGB32_Premultiplied);
    // QImage reports a failed allocation as a null image, so this is checked before a painter is
    // opened on it.
    if (image.isNull())
        throw std::runtime_error("memoria insufficiente per l'immagine del timbro");
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);

    if (design.border) {
        QPen pen(INK);
        pen.setWidth(l.pen);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(l.frame);
    }
    if (has_logo && !l.logo_box.isEmpty()) {
        // The logo keeps its proportions and is centred in the box: 310 x 100 in a box of 155 x
        // 171 becomes 155 x 50, placed 60 pixels down.
        const QImage scaled = logo.scaled(l.logo_box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const int dx = (l.logo_box.width() - scaled.width()) / 2;
        const int dy = (l.logo_box.height() - scaled.height()) / 2;
        painter.drawImage(l.logo_box.left() + dx, l.logo_box.top() + dy, scaled);
    }
    // Set again here because the border's pen is only set when there is a border.
    painter.setPen(INK);
    for (const StampBand& band : l.bands) {
        // The column is empty when the gap used up the room beside the logo, so there is nowhere
        // to draw.
        if (band.rect.width() <= 0)
            continue;
        const QString text = band.text.isEmpty() ? QStringLiteral(" ") : band.text;
        painter.setFont(fit_stamp_font(design.font_family, text, band.fit_width, band.fit_height, band.bold));
        painter.drawText(band.rect, int(l.alignment) | Qt::TextSingleLine, text);
    }
    // The painter lets go of the image before it is returned.
    painter.end();
    return image;
}
