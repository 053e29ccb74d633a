// One page of the viewer's column: a white sheet with the page image and, over it, one
// transparent selectable label per text line. A page far from the view holds no pixels
// and no labels, only its exact size.
#pragma once

#include "engine/pdf_document.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QWidget>
#include <vector>

class SelectablePageWidget : public QWidget {
    Q_OBJECT
public:
    explicit SelectablePageWidget(int page_index, QWidget* parent = nullptr);

    int page_index;
    QLabel* bg = nullptr; // the page image; made with the first pixels
    QString full_text;
    QList<QLabel*> text_labels;

    // Shows a rendered page of width × height pixels and builds its text layer.
    void set_page(const QImage& image, int width, int height, const std::vector<TextLine>& text_lines);
    // Sizes the sheet for a page of width × height pixels without pixels or text.
    void set_placeholder(int width, int height);
    // Drops pixels and text labels, keeping the size.
    void release_pixels();
    void clear_text_layer();

    bool has_pixels() const { return has_pixels_; }
    qint64 pixel_bytes() const;

    // Where bg stands: (14, 14) and the page's pixel size.
    QRect sheet_rect() const { return sheet_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place(int width, int height);
    void make_sheet();
    QRect sheet_;
    bool has_pixels_ = false;
};

// The viewer's page widgets are made under this name.
class PageLabel : public SelectablePageWidget {
    Q_OBJECT
public:
    using SelectablePageWidget::SelectablePageWidget;
};

// Geometry of a text label for a line box in pixels: position and size in the page widget.
QRect text_label_geometry(double x0, double y0, double x1, double y1);
