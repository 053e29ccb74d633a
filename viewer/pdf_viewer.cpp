#include "viewer/pdf_viewer.h"
#include "viewer/page_column.h"
#include "viewer/viewer_host.h"
#include "viewer/zoom_math.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

PDFViewer::PDFViewer(QWidget* parent)
    : QScrollArea(parent), zoom(zoom_math::points_to_pixels), column(new PageColumn)
{
    container = column;
    setWidgetResizable(true);
    setWidget(container);
    setStyleSheet("QScrollArea { background:#e5e7eb; border:0; }");
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        _schedule_page_sync();
        schedule_visible_render();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedule_visible_render(); });
}

PDFViewer::~PDFViewer() = default;

void PDFViewer::set_main_window(ViewerHost* win)
{
    main_window = win;
}

void PDFViewer::load_pdf(const QString& path, const QString& password)
{
    doc.reset();
    ++generation_;
    pages_stale_ = true; // the widgets on screen belong to the previous document
    doc = PdfDocument::open(path, password); // throws; doc stays empty
    auto_fit_width = false;
    const quint64 gen = generation_;
    QTimer::singleShot(0, this, [this, gen] {
        if (gen == generation_)
            render_pages();
    });
}

int PDFViewer::page_count() const
{
    return doc ? doc->page_count() : 0;
}

void PDFViewer::clear_pages()
{
    for (PageLabel* p : page_labels)
        p->deleteLater();
    page_labels.clear();
    shown_first_ = 0;
    shown_last_ = -1;
    column->set_pages({});
}

void PDFViewer::render_pages()
{
    ++generation_;
    const int n = doc ? doc->page_count() : 0;
    if (doc && n == page_labels.size()) {
        // Same number of pages (a zoom step, a fit, a reload after a tool): the widgets are
        // emptied and resized instead of made anew, which on a long document costs more than
        // the pages on screen. Pixels, text layer and selection go as with new widgets.
        QList<SelectablePageWidget*> pages;
        pages.reserve(n);
        for (PageLabel* page : page_labels) {
            page->release_pixels();
            page->full_text.clear();
            const QSize size = doc->render_size(page->page_index, zoom);
            page->set_placeholder(size.width(), size.height());
            pages.append(page);
        }
        pages_stale_ = false;
        column->set_pages(pages);
        layout_pages();
        render_visible();
        return;
    }
    clear_pages();
    pages_stale_ = false;
    if (!doc)
        return;
    page_labels.reserve(n);
    QList<SelectablePageWidget*> pages;
    pages.reserve(n);
    // Until every page's size has been read, pages take the first page's size, and only the
    // widgets of the first screens are made: the first screen is drawn at once, and the
    // sizes and the other widgets follow on the next pass of the event loop. On a long
    // document reading every page object and making thousands of widgets cost more than
    // drawing the first page.
    const bool provisional = !doc->sizes_known();
    const QSize first = doc->render_size(0, zoom);
    int eager = n;
    if (provisional) {
        const int screens = 4 * std::max(viewport()->height(), 1);
        eager = std::min(n, 2 + screens / std::max(first.height() + 28, 1));
    }
    for (int i = 0; i < eager; ++i) {
        // born hidden: render_visible shows the ones near the view
        auto* page = new PageLabel(i, container);
        const QSize size = provisional ? first : doc->render_size(i, zoom);
        page->set_placeholder(size.width(), size.height());
        page_labels.append(page);
        pages.append(page);
    }
    column->set_pages(pages, n - eager, first + QSize(28, 28));
    layout_pages();
    render_visible();
    if (provisional) {
        const quint64 gen = generation_;
        QTimer::singleShot(0, this, [this, gen] {
            if (gen == generation_)
                settle_page_sizes();
        });
    }
}

void PDFViewer::settle_page_sizes()
{
    if (!doc || pages_stale_)
        return;
    bool known = true;
    try {
        doc->load_sizes();
    } catch (const std::exception&) {
        known = false; // the pages keep the first page's size
    }
    const QSize first = doc->render_size(0, zoom);
    auto size_of = [&](int i) { return known ? doc->render_size(i, zoom) : first; };
    bool changed = false;
    QList<SelectablePageWidget*> pages;
    pages.reserve(doc->page_count());
    for (PageLabel* page : page_labels) {
        pages.append(page);
        if (page->has_pixels())
            continue; // sized by its own image already
        const QSize size = size_of(page->page_index);
        if (page->size() != size + QSize(28, 28)) {
            page->set_placeholder(size.width(), size.height());
            changed = true;
        }
    }
    for (int i = int(page_labels.size()); i < doc->page_count(); ++i) {
        auto* page = new PageLabel(i, container);
        const QSize size = size_of(i);
        page->set_placeholder(size.width(), size.height());
        page_labels.append(page);
        pages.append(page);
        changed = true;
    }
    if (!changed)
        return;
    column->set_pages(pages);
    layout_pages();
    render_visible();
}

void PDFViewer::render_one(int i)
{
    if (!doc || pages_stale_ || i < 0 || i >= page_labels.size())
        return;
    try {
        const RenderedPage page = doc->render_with_text(i, zoom);
        page_labels[i]->set_page(page.image, page.image.width(), page.image.height(), page.lines);
        Q_EMIT page_rendered(i);
    } catch (const std::exception&) {
        // an unreadable page stays a blank sheet; the others are still shown
    }
}

std::vector<TextLine> PDFViewer::_extract_text_lines(int i) const
{
    if (!doc)
        return {};
    return doc->text_lines(i, zoom);
}

void PDFViewer::layout_pages()
{
    // Positions and ranges are needed at once (which pages are in view, goto_page), not
    // after the next layout pass: size the column now, as the scroll area would.
    const QSize min = column->minimumSize();
    const QSize size(std::max(viewport()->width(), min.width()), std::max(viewport()->height(), min.height()));
    container->resize(size);
    column->place_pages();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, size.height() - viewport()->height()));
    v->setPageStep(viewport()->height());
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, size.width() - viewport()->width()));
    h->setPageStep(viewport()->width());
}

std::pair<int, int> PDFViewer::pages_between(int top, int bottom) const
{
    if (page_labels.isEmpty())
        return {0, -1};
    // widgets are in page order, so their y positions are sorted
    auto first = std::lower_bound(page_labels.begin(), page_labels.end(), top,
                                  [](const PageLabel* p, int y) { return p->y() + p->height() < y; });
    auto last = std::upper_bound(page_labels.begin(), page_labels.end(), bottom,
                                 [](int y, const PageLabel* p) { return y < p->y(); });
    return {int(first - page_labels.begin()), int(last - page_labels.begin()) - 1};
}

void PDFViewer::schedule_visible_render()
{
    if (visible_render_pending_)
        return;
    visible_render_pending_ = true;
    const quint64 gen = generation_;
    QTimer::singleShot(0, this, [this, gen] {
        visible_render_pending_ = false;
        if (gen == generation_)
            render_visible();
    });
}

qint64 PDFViewer::pixel_bytes_held() const
{
    qint64 total = 0;
    for (const PageLabel* p : page_labels)
        total += p->pixel_bytes();
    return total;
}

void PDFViewer::render_visible()
{
    if (!doc || pages_stale_ || page_labels.isEmpty())
        return;
    const int top = verticalScrollBar()->value();
    const int height = std::max(viewport()->height(), 1);
    // the pages in view first, then one screen ahead and behind
    const auto [vis_first, vis_last] = pages_between(top, top + height);
    for (int i = vis_first; i <= vis_last; ++i) {
        page_labels[i]->show();
        if (!page_labels[i]->has_pixels())
            render_one(i);
    }
    const auto [near_first, near_last] = pages_between(top - height, top + 2 * height);
    for (int i = near_first; i <= near_last; ++i) {
        page_labels[i]->show();
        if (!page_labels[i]->has_pixels())
            render_one(i);
    }
    for (int i = shown_first_; i <= shown_last_ && i < page_labels.size(); ++i) {
        if (i >= near_first && i <= near_last)
            continue;
        // Hiding the widget that holds the focus would pass it to the next text label, and
        // the scroll area would scroll to that label: keep the focus in the viewer instead.
        if (page_labels[i]->isAncestorOf(QApplication::focusWidget()))
            setFocus(Qt::OtherFocusReason);
        page_labels[i]->hide();
    }
    shown_first_ = near_first;
    shown_last_ = near_last;

    // drop what is far away, then the farthest until within budget
    const auto [keep_first, keep_last] = pages_between(top - 4 * height, top + 5 * height);
    std::vector<int> held;
    qint64 bytes = 0;
    for (int i = 0; i < page_labels.size(); ++i) {
        if (!page_labels[i]->has_pixels())
            continue;
        if (i < keep_first || i > keep_last) {
            if (page_labels[i]->isAncestorOf(QApplication::focusWidget()))
                setFocus(Qt::OtherFocusReason);
            page_labels[i]->release_pixels();
            continue;
        }
        held.push_back(i);
        bytes += page_labels[i]->pixel_bytes();
    }
    if (bytes > pixel_budget) {
        const int centre = (vis_first + vis_last) / 2;
        std::sort(held.begin(), held.end(),
                  [centre](int a, int b) { return std::abs(a - centre) > std::abs(b - centre); });
        for (int i : held) {
            if (bytes <= pixel_budget)
                break;
            if (i >= vis_first && i <= vis_last)
                continue; // what is on screen always stays
            bytes -= page_labels[i]->pixel_bytes();
            page_labels[i]->release_pixels();
        }
    }
}

void PDFViewer::goto_page(int index)
{
    // a page whose widget is still to come (right after a load): make them all now
    if (index >= page_labels.size() && index < page_count() && !pages_stale_)
        settle_page_sizes();
    if (index < 0 || index >= page_labels.size())
        return;
    verticalScrollBar()->setValue(page_labels[index]->y());
}

int PDFViewer::current_visible_page_index() const
{
    if (page_labels.isEmpty())
        return 0;
    const double centre = verticalScrollBar()->value() + viewport()->height() / 2.0;
    int nearest = 0;
    double best = -1;
    for (const PageLabel* p : page_labels) {
        const double top = p->y();
        const double bottom = top + p->height();
        if (top <= centre && centre <= bottom)
            return p->page_index;
        const double dist = std::abs(top + p->height() / 2.0 - centre);
        if (best < 0 || dist < best) {
            best = dist;
            nearest = p->page_index;
        }
    }
    return nearest;
}

void PDFViewer::_schedule_page_sync()
{
    if (_scroll_sync_pending)
        return;
    _scroll_sync_pending = true;
    QTimer::singleShot(20, this, [this] { _sync_visible_page_to_sidebar(); });
}

void PDFViewer::_sync_visible_page_to_sidebar()
{
    _scroll_sync_pending = false;
    if (!main_window)
        return;
    try {
        main_window->sync_thumb_to_page(current_visible_page_index());
    } catch (...) {
    }
}

QString PDFViewer::current_page_text() const
{
    try {
        const int i = current_visible_page_index();
        if (i < 0 || i >= page_labels.size())
            return {};
        const PageLabel* p = page_labels[i];
        if (p->has_pixels() || !doc || pages_stale_)
            return p->full_text;
        // labels not made yet: read the text straight from the page
        QStringList texts;
        for (const TextLine& line : _extract_text_lines(i))
            if (!line.text.trimmed().isEmpty())
                texts << line.text.trimmed();
        return texts.join('\n');
    } catch (...) {
        return {};
    }
}

void PDFViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        const QString text = current_page_text();
        if (!text.trimmed().isEmpty()) {
            QApplication::clipboard()->setText(text);
            event->accept();
            return;
        }
    }
    QScrollArea::keyPressEvent(event);
}

void PDFViewer::set_zoom_percent(double percent)
{
    auto_fit_width = false;
    zoom_percent = zoom_math::clamp_percent(percent);
    zoom = zoom_math::factor_for_percent(zoom_percent);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const double hr = double(h->value()) / std::max(h->maximum(), 1);
    const double vr = double(v->value()) / std::max(v->maximum(), 1);
    render_pages();
    QPointer<PDFViewer> self(this);
    QTimer::singleShot(0, this, [self, hr, vr] {
        if (!self)
            return;
        self->horizontalScrollBar()->setValue(int(hr * self->horizontalScrollBar()->maximum()));
        self->verticalScrollBar()->setValue(int(vr * self->verticalScrollBar()->maximum()));
    });
}

void PDFViewer::fit_width_to_view(bool force)
{
    if (!force && !auto_fit_width)
        return;
    if (!doc || doc->page_count() <= 0)
        return;
    try {
        const double page_width = doc->page_size(0).width();
        const int available = zoom_math::available_width(viewport()->width());
        if (page_width <= 0)
            return; // nothing to fit to: the pages stay as they are
        _last_fit_available = available;
        zoom = zoom_math::fit_factor(available, page_width);
        zoom_percent = zoom_math::percent_for_factor(zoom);
    } catch (...) {
    }
    render_pages();
}

void PDFViewer::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    schedule_visible_render();
    if (!auto_fit_width || !doc || doc->page_count() <= 0)
        return;
    const int available = zoom_math::available_width(viewport()->width());
    if (std::abs(available - _last_fit_available) > zoom_math::refit_threshold) {
        QPointer<PDFViewer> self(this);
        QTimer::singleShot(zoom_math::refit_delay_ms, this, [self] {
            if (!self)
                return;
            self->fit_width_to_view(false);
            if (self->main_window)
                self->main_window->update_zoom_label();
        });
    }
}
