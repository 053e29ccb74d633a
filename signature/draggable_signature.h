// The signature shown over the page preview: a framed label the user drags with the left
// button, kept inside its parent (the page picture) while dragged, and sized by width.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <optional>

class DraggableSignature : public QLabel {
    Q_OBJECT
public:
    DraggableSignature(const QString& text, const QString& image_path, int stroke_strength = 92,
                       QWidget* parent = nullptr);

    std::optional<QPoint> drag_pos;
    QString text_value;
    QString image_path;
    QPixmap original_pixmap;
    int current_width = 190;

    void set_preview_size(double width_px);
    QPixmap clean_pixmap() const;
    void set_selected(bool selected);
    // Where the signature image itself starts, in the parent's pixels: the widget's corner
    // plus its border and padding.
    QPoint image_position() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The corner p held so that a widget of size inside a parent of size parent stays inside it;
// 0 where the widget is the larger.
QPoint clamp_inside(QPoint p, QSize size, QSize parent);
