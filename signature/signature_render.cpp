/*
 * Draws a name as a vector path in a handwriting font, slants and turns it, then crops the image
 * to the ink. render_signature_pixmap drives the work and first calls
 * install_signature_font_substitutions, so the font lookup can reach a cursive face even where
 * none of the listed families exists. That setup runs once per process and is remembered in a
 * static flag.
 */
#include "signature/signature_render.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTransform>
#include <algorithm>

namespace {

// The order is the order of preference. The first entry doubles as the name requested when none is
// installed, which is why the substitution code tests it separately.
const QStringList& handwriting_families()
{
    static const QStringList families = {
        "Segoe Script", "Lucida Handwriting", "Brush Script MT",
        "Segoe Print", "Monotype Corsiva", "URW Chancery L",
    };
    return families;
}

QFont signature_font(int pixel_size)
{
    QFont font(_signature_font_family());
    font.setPixelSize(pixel_size);
    font.setItalic(true);
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::Cursive);
    font.setLetterSpacing(QFont::PercentageSpacing, 92);
    return font;
}

// The family name without fontconfig's " [foundry]" tail.
QString bare_family(const QString& family)
{
    // "Name [foundry]" becomes "Name". A bracket at the very start is not a tail, so such a name
    // stays whole.
    const int bracket = family.indexOf(" [");
    return bracket > 0 ? family.left(bracket) : family;
}

} // namespace

QString _signature_font_family()
{
    const QStringList installed = QFontDatabase::families();
    const QSet<QString> names(installed.begin(), installed.end());
    for (const QString& family : handwriting_families()) {
        if (names.contains(family))
            return family;
    }
    return handwriting_families().first();
}

void install_signature_font_substitutions()
{
    static bool done = false;
    if (done)
        return;
    // Set before the checks, so the early returns below also count as done and families installed
    // later are not looked at.
    done = true;
    // The lookup returns the first name both when it is installed and when nothing is, so the
    // second test tells these two cases apart.
    if (_signature_font_family() != handwriting_families().first()
        || QFontDatabase::families().contains(handwriting_families().first()))
        return; // a real handwriting family is installed
    // The platform's generic cursive face (fontconfig: "cursive"). When the match for the
    // missing family lands elsewhere (a plain sans), route the family to it explicitly.
    const QString cursive = bare_family(QFontInfo(QFont("cursive")).family());
    // A substring match, because the installed name may still carry the foundry tail that
    // bare_family cut off.
    if (cursive.isEmpty() || !QFontDatabase::families().filter(cursive).size())
        return;
    // Asks which face the toolkit really picks for the signature font. If it is already the
    // cursive one, no substitution is needed.
    const QString matched = bare_family(QFontInfo(signature_font(72)).family());
    if (matched == cursive)
        return;
    for (const QString& family : handwriting_families())
        QFont::insertSubstitution(family, cursive);
}

QPixmap render_signature_pixmap(const std::optional<QString>& text, int stroke_strength)
{
    const QString clean = text.value_or(QString()).trimmed();
    if (clean.isEmpty())
        return QPixmap();
    install_signature_font_substitutions();

    // Strengths below 72 draw at 72 pixels, so 28 and 72 give the same image.
    const int pixel_size = std::clamp(stroke_strength, 72, 180);
    QPainterPath path;
    // The offset only places the baseline; the transform below subtracts the box's left and top,
    // so it does not set the final margin.
    path.addText(QPointF(24, pixel_size + 18), signature_font(pixel_size), clean);
    const QRectF box = path.boundingRect();

    // The extra 60 and 78 pixels leave room for the 30-pixel shift, the slant and the pen around
    // the glyphs.
    const int width = std::max(180, int(box.width()) + 60);
    const int height = std::max(100, int(box.height()) + 78);
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // x' = x - 0.08 y + 30 - L, y' = y + 30 - T
        painter.setTransform(QTransform(1, 0, -0.08, 1, 30 - box.left(), 30 - box.top()));
        const QColor ink("#090909");
        QPen pen(ink, 1.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(ink);
        painter.drawPath(path);
    }

    // A negative angle turns counterclockwise, so the line rises to the right. The 32-bit format
    // lets the loop below read each row as QRgb values.
    const QImage turned = canvas.transformed(QTransform().rotate(-2.2), Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);

    // The bounds start inside out, so the first inked pixel sets all four; right stays -1 when
    // there is none.
    int left = turned.width(), right = -1, top = turned.height(), bottom = -1;
    for (int y = 0; y < turned.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(turned.constScanLine(y));
        for (int x = 0; x < turned.width(); ++x) {
            // Nearly transparent pixels from smoothing do not count as ink and cannot widen the
            // crop.
            if (qAlpha(row[x]) > 8) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return QPixmap::fromImage(turned);
    // Four pixels are kept around the ink. With left 20 and right 119 the crop starts at 16 and is
    // 108 wide, ending at 123; the 9 is two margins plus one for the inclusive right edge.
    const int x0 = std::max(0, left - 4);
    const int y0 = std::max(0, top - 4);
    const int w = std::min(turned.width() - x0, right - left + 9);
    const int h = std::min(turned.height() - y0, bottom - top + 9);
    return QPixmap::fromImage(turned.copy(x0, y0, w, h));
}
