/*
 * Stacks page widgets in one centred column. Two free functions do the arithmetic on plain sizes,
 * and the widget feeds them its pages' current sizes. set_pages stores the list and sets the
 * minimum size from the extent, then place_pages moves the pages, as it does again on every
 * resize.
 */
#include "viewer/page_column.h"
#include "viewer/page_widget.h"

#include <QStyle>
#include <algorithm>

QList<QPoint> column_positions(const QList<QSize>& sizes, int width, const QMargins& margins, int spacing)
{
    QList<QPoint> out;
    out.reserve(sizes.size());
    const int inner = width - margins.left() - margins.right();
    int y = margins.top();
    for (const QSize& s : sizes) {
        // A box wider than the inner width starts at the left margin instead of left of it. With
        // width 800, margins of 10 and a box of 600: 10 + (780 - 600) / 2 = 100.
        const int x = margins.left() + std::max(0, (inner - s.width()) / 2);
        out.append(QPoint(x, y));
        y += s.height() + spacing;
    }
    return out;
}

QSize column_extent(const QList<QSize>& sizes, const QMargins& margins, int spacing)
{
    int w = 0;
    int h = 0;
    for (const QSize& s : sizes) {
        w = std::max(w, s.width());
        h += s.height();
    }
    // Spacing stands only between boxes, so an empty list must skip this or it would subtract one
    // gap.
    if (!sizes.isEmpty())
        h += spacing * (int(sizes.size()) - 1);
    return QSize(w + margins.left() + margins.right(), h + margins.top() + margins.bottom());
}

PageColumn::PageColumn(QWidget* parent) : QWidget(parent)
{
    // a QWidget subclass paints no style-sheet background by itself: without this the gaps
    // between pages would show the scroll area's grey instead of the window's column colour
    setAttribute(Qt::WA_StyledBackground, true);
    QStyle* s = style();
    margins = QMargins(s->pixelMetric(QStyle::PM_LayoutLeftMargin), s->pixelMetric(QStyle::PM_LayoutTopMargin),
                       s->pixelMetric(QStyle::PM_LayoutRightMargin), s->pixelMetric(QStyle::PM_LayoutBottomMargin));
    spacing = s->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    // A style may return -1 here when it has no single spacing for all controls.
    if (spacing < 0)
        spacing = 6;
}

void PageColumn::set_pages(const QList<SelectablePageWidget*>& pages, int pending, QSize pending_size)
{
    // The pointers are read again on each resize, so a page must leave this list before it is
    // destroyed.
    pages_ = pages;
    QList<QSize> sizes;
    sizes.reserve(pages_.size() + std::max(pending, 0));
    for (const SelectablePageWidget* p : pages_)
        sizes.append(p->size());
    for (int i = 0; i < pending; ++i)
        sizes.append(pending_size);
    setMinimumSize(column_extent(sizes, margins, spacing));
    if (width() < minimumWidth() || height() < minimumHeight())
        resize(std::max(width(), minimumWidth()), std::max(height(), minimumHeight()));
    // Needed even when the size did not change, as then no resize event would place the new pages.
    place_pages();
}

void PageColumn::place_pages()
{
    QList<QSize> sizes;
    sizes.reserve(pages_.size());
    for (const SelectablePageWidget* p : pages_)
        sizes.append(p->size());
    // Pending pages come last, so leaving them out shifts none of these positions.
    const QList<QPoint> at = column_positions(sizes, width(), margins, spacing);
    for (int i = 0; i < pages_.size(); ++i)
        if (pages_[i]->pos() != at[i])
            pages_[i]->move(at[i]);
}

void PageColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place_pages(); // the column stays centred
}
