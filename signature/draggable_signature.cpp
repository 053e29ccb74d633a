/*
 * Keeps the signature picture at its original size and shows a scaled version in a framed label
 * that follows the mouse. Each resize starts from the original, so repeated changes do not add up
 * losses. A left press stores the grab point, moves are measured from it and the release clears
 * it; a set drag_pos is what marks a drag in progress.
 */
#include "signature/draggable_signature.h"
#include "signature/signature_geometry.h"
#include "signature/signature_render.h"

#include <QMouseEvent>
#include <algorithm>

DraggableSignature::DraggableSignature(const QString& text, const QString& image_path_, int stroke_strength,
                                       QWidget* parent)
    : QLabel(parent), text_value(text), image_path(image_path_)
{
    if (!image_path.isEmpty())
        original_pixmap = QPixmap(image_path);
    else
        original_pixmap = render_signature_pixmap(text, stroke_strength);
    // the image sits at the contents corner, so the border and padding alone set its place
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setStyleSheet("background: transparent; border:1px dashed #2563eb; padding:4px;");
    setCursor(Qt::OpenHandCursor);
}

void DraggableSignature::set_preview_size(double width_px)
{
    // The fraction is cut and 30 is the least: 190.9 gives 190, 12.7 gives 30.
    current_width = std::max(30, int(width_px));
    if (original_pixmap.isNull())
        return;
    const QPixmap shown = scaled_signature(original_pixmap, current_width);
    setPixmap(shown);
    // Room for the dashed frame, 1 pixel of border and 4 of padding on each side: a picture 190
    // wide gets a label 200 wide.
    setFixedSize(shown.width() + 10, shown.height() + 10);
}

QPixmap DraggableSignature::clean_pixmap() const
{
    return scaled_signature(original_pixmap, current_width);
}

void DraggableSignature::set_selected(bool selected)
{
    const QString border = selected ? "2px solid #2563eb" : "1px dashed #2563eb";
    setStyleSheet("background: transparent; border:" + border + "; padding:4px;");
}

QPoint DraggableSignature::image_position() const
{
    // Read from the label instead of a constant, because the border changes with selection: 5
    // pixels in when dashed, 6 when solid.
    return pos() + contentsRect().topLeft();
}

QPoint clamp_inside(QPoint p, QSize size, QSize parent)
{
    const int max_x = parent.width() - size.width();
    const int max_y = parent.height() - size.height();
    // The outer max lets 0 win when the widget is larger: 300 in a parent of 200 gives a limit of
    // -100, then 0.
    return QPoint(std::max(0, std::min(p.x(), max_x)), std::max(0, std::min(p.y(), max_y)));
}

void DraggableSignature::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    set_selected(true);
    drag_pos = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void DraggableSignature::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_pos)
        return;
    // The event position is relative to the label, which itself moves: a label at (100, 50)
    // grabbed at (10, 10), with the pointer now at (25, 10), goes to (115, 50).
    const QPoint wanted = mapToParent(event->position().toPoint() - *drag_pos);
    const QSize limit = parentWidget() ? parentWidget()->size() : QSize(0, 0);
    move(clamp_inside(wanted, size(), limit));
}

void DraggableSignature::mouseReleaseEvent(QMouseEvent*)
{
    drag_pos.reset();
    setCursor(Qt::OpenHandCursor);
}
