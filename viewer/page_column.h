// The widget inside the viewer's scroll area. It places the page widgets itself, in one
// centred column with the style's default layout margins and spacing, instead of through a
// layout: a layout would show, polish and measure every page of a long document, while here
// pages far from the view stay hidden and cost nothing but their geometry.
#pragma once

#include <QList>
#include <QMargins>
#include <QSize>
#include <QWidget>

class SelectablePageWidget;

// Top-left corners of a column of boxes, centred in width, top-aligned, in order.
QList<QPoint> column_positions(const QList<QSize>& sizes, int width, const QMargins& margins, int spacing);
// The smallest size that holds the column.
QSize column_extent(const QList<QSize>& sizes, const QMargins& margins, int spacing);

class PageColumn : public QWidget {
    Q_OBJECT
public:
    explicit PageColumn(QWidget* parent = nullptr);

    // Takes the pages (already sized) and places them; the widget's minimum size becomes
    // the column's extent, so the scroll area's range covers every page.
    // pending more pages of pending_size are still to come after these: the extent already
    // makes room for them, so the scroll range does not jump when they arrive.
    void set_pages(const QList<SelectablePageWidget*>& pages, int pending = 0, QSize pending_size = {});
    void place_pages();

    QMargins margins;
    int spacing;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<SelectablePageWidget*> pages_;
};
