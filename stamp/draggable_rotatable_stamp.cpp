/*
 * Shows a stamp that the mouse can move and turn inside its parent. Each change of angle or
 * display width goes through rebuild, which renders the stamp again from the unrotated base image,
 * so quality does not decay over many turns. A left press chooses between turning and dragging,
 * moves follow that choice, and a release ends both. Moves are computed in parent coordinates
 * because the widget itself shifts and changes size under the pointer.
 */
#include "stamp/draggable_rotatable_stamp.h"
#include "stamp/stamp_geometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

DraggableRotatableStamp::DraggableRotatableStamp(const QPixmap& base, QWidget* parent, double initial_angle)
    : QWidget(parent), base_pixmap(base), angle(initial_angle)
{
    if (!base_pixmap.isNull())
        base_image_ = base_pixmap.toImage();
    setCursor(Qt::OpenHandCursor);
    // The widget has no place of its own yet, so there is no centre worth keeping.
    rebuild(false);
}

double DraggableRotatableStamp::_normalized_angle(double value)
{
    return normalized_stamp_angle(value);
}

QRect DraggableRotatableStamp::handle_rect() const
{
    // The top right corner, 3 pixels in; on a very narrow widget it stops at the left edge.
    return QRect(std::max(0, width() - HANDLE_SIZE - 3), 3, HANDLE_SIZE, HANDLE_SIZE);
}

void DraggableRotatableStamp::set_display_width(double width_px)
{
    // Fractions are cut off and widths under 30 become 30. The angle is unchanged, so
    // on_angle_changed is not called.
    display_width = std::max(30, int(width_px));
    rebuild(true);
}

// The callback runs after the rebuild and so finds the new geometry in place. It gets a whole
// number (2.5 is reported as 2) while angle keeps its fraction. Passing notify as false lets a
// control that set the angle avoid being called back.
void DraggableRotatableStamp::set_angle(double value, bool notify)
{
    angle = _normalized_angle(value);
    rebuild(true);
    if (notify && on_angle_changed)
        on_angle_changed(round_half_even(angle));
}

void DraggableRotatableStamp::rebuild(bool keep_center)
{
    // Taken before setFixedSize, which keeps the top-left corner and would therefore move the
    // centre.
    const QPoint c = geometry().center();
    rendered_pixmap = QPixmap::fromImage(shown_stamp_image(base_image_, display_width, angle));
    setFixedSize(std::max(1, rendered_pixmap.width() + 2 * MARGIN), std::max(1, rendered_pixmap.height() + 2 * MARGIN));
    if (keep_center && parentWidget()) {
        QRect g = geometry();
        g.moveCenter(c);
        const QWidget* p = parentWidget();
        // The inner max keeps a stamp larger than its parent at 0. Near an edge this limit wins
        // over the centre, which then shifts inwards.
        const int x = std::max(0, std::min(g.x(), std::max(0, p->width() - g.width())));
        const int y = std::max(0, std::min(g.y(), std::max(0, p->height() - g.height())));
        move(x, y);
    }
    update();
}

QPixmap DraggableRotatableStamp::export_rotated_pixmap() const
{
    if (base_pixmap.isNull())
        return {};
    // Built from the base image and angle alone, so the result depends on neither display_width
    // nor the preview's margin.
    return QPixmap::fromImage(rotated_stamp_image(base_image_, angle));
}

void DraggableRotatableStamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The widget is larger than the pixmap by MARGIN on each side, so this normally starts at 8,
    // 8.
    painter.drawPixmap((width() - rendered_pixmap.width()) / 2, (height() - rendered_pixmap.height()) / 2,
                       rendered_pixmap);

    QPen outline(QColor("#2563eb"));
    outline.setWidth(1);
    outline.setStyle(Qt::DashLine);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's size, so 3 is subtracted to
    // leave a free pixel at each edge.
    painter.drawRect(QRect(1, 1, width() - 3, height() - 3));

    const QRect h = handle_rect();
    QPen ring(QColor("#1d4ed8"));
    ring.setWidth(1);
    painter.setPen(ring);
    painter.setBrush(QColor("#ffffff"));
    painter.drawEllipse(h);
    QFont glyph("Segoe UI Symbol");
    glyph.setPointSize(12);
    glyph.setBold(true);
    painter.setFont(glyph);
    painter.setPen(QColor("#1d4ed8"));
    painter.drawText(h, Qt::AlignCenter, QString::fromUtf8("↻"));
}

// Degrees in parent coordinates, with y pointing down: 0 is right of the centre and 90 is below
// it, so angles grow clockwise.
double DraggableRotatableStamp::pointer_angle(QPoint widget_pos, QPoint center) const
{
    const QPoint p = mapToParent(widget_pos);
    return std::atan2(double(p.y() - center.y()), double(p.x() - center.x())) * 180.0 / std::numbers::pi;
}

void DraggableRotatableStamp::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    // Tested first because the handle lies over the stamp's body and would otherwise start a drag.
    if (handle_rect().contains(p)) {
        rotate_mode = true;
        // Frozen for the whole turn. Reading it afresh on each move would feed rounding and edge
        // shifts back into the angle.
        rotation_center_parent = geometry().center();
        rotation_start_mouse_angle = pointer_angle(p, rotation_center_parent);
        rotation_start_stamp_angle = angle;
        setCursor(Qt::CrossCursor);
    } else {
        drag_offset = p;
        setCursor(Qt::ClosedHandCursor);
    }
    event->accept();
}

void DraggableRotatableStamp::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (rotate_mode) {
        const double a = pointer_angle(p, rotation_center_parent);
        // Only the pointer's change counts, so the stamp does not jump when grabbed: at 10
        // degrees, going from -45 to -15 gives 40. Where atan2 jumps between 180 and -180 the sum
        // changes by a full turn, which is the same direction.
        set_angle(rotation_start_stamp_angle + a - rotation_start_mouse_angle);
        event->accept();
        return;
    }
    if (drag_offset && parentWidget()) {
        // Subtracting the press point keeps the grabbed spot under the pointer.
        const QPoint top_left = mapToParent(p - *drag_offset);
        const QWidget* parent = parentWidget();
        const int x = std::max(0, std::min(top_left.x(), parent->width() - width()));
        const int y = std::max(0, std::min(top_left.y(), parent->height() - height()));
        move(x, y);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void DraggableRotatableStamp::mouseReleaseEvent(QMouseEvent* event)
{
    // Clearing both states here means the next press starts afresh, whichever mode was active.
    drag_offset.reset();
    rotate_mode = false;
    setCursor(Qt::OpenHandCursor);
    event->accept();
}

void DraggableRotatableStamp::wheelEvent(QWheelEvent* event)
{
    // Only the sign of the delta is used, so a large delta still turns by 5 degrees per event.
    const double step = event->angleDelta().y() > 0 ? 5.0 : -5.0;
    set_angle(angle + step);
    event->accept();
}
