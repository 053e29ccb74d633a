// The stamp over the page preview: dragged by its body, turned by the ↻ handle about its
// centre or by the wheel in 5-degree steps. Its centre stays put on every turn and resize,
// and the widget, margin included, stays inside its parent.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

class DraggableRotatableStamp : public QWidget {
    Q_OBJECT
public:
    static constexpr int HANDLE_SIZE = 24;
    static constexpr int MARGIN = 8;

    DraggableRotatableStamp(const QPixmap& base_pixmap, QWidget* parent, double initial_angle = 0);

    static double _normalized_angle(double value);
    QRect handle_rect() const;
    void set_display_width(double width_px);
    void set_angle(double angle, bool notify = true);
    void rebuild(bool keep_center = true);
    QPixmap export_rotated_pixmap() const;

    QPixmap base_pixmap;
    int display_width = 220;
    double angle = 0;
    QPixmap rendered_pixmap;
    std::optional<QPoint> drag_offset;
    bool rotate_mode = false;
    QPoint rotation_center_parent;
    double rotation_start_mouse_angle = 0;
    double rotation_start_stamp_angle = 0;
    // told the whole-degree angle after a change that notifies
    std::function<void(int)> on_angle_changed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double pointer_angle(QPoint widget_pos, QPoint center) const;
    QImage base_image_; // base_pixmap as an image, converted once
};
