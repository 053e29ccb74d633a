// The page viewer: every page of the working copy in one column, drawn at a whole zoom
// percentage (100 % = 96 pixels per inch). Every page has its widget with its exact size, so
// layout and scrolling behave as if all were drawn, but pixels and text labels are made only
// for pages in or near the view and dropped when far away, within a memory budget.
#pragma once

#include "engine/pdf_document.h"
#include "viewer/page_widget.h"

#include <QList>
#include <QScrollArea>
#include <memory>

class ViewerHost;
class PageColumn;

class PDFViewer : public QScrollArea {
    Q_OBJECT
public:
    explicit PDFViewer(QWidget* parent = nullptr);
    ~PDFViewer() override;

    std::unique_ptr<PdfDocument> doc;
    double zoom;
    int zoom_percent = 100;
    bool auto_fit_width = true;
    int _last_fit_available = 0;
    QList<PageLabel*> page_labels;
    ViewerHost* main_window = nullptr;
    bool _scroll_sync_pending = false;
    QWidget* container;

    // Opens path for display (password may be empty). Throws PasswordRequired or
    // EngineError; on failure the viewer holds no document. Pages are drawn on the next
    // pass of the event loop.
    void load_pdf(const QString& path, const QString& password = {});
    void render_pages();
    void render_one(int i);
    void clear_pages();
    int page_count() const;
    void goto_page(int index);
    int current_visible_page_index() const;
    void set_main_window(ViewerHost* win);

    // Text layer.
    std::vector<TextLine> _extract_text_lines(int i) const;
    QString current_page_text() const;

    // Zoom and fit.
    void set_zoom_percent(double percent);
    void fit_width_to_view(bool force = false);

    // Bytes of page pixels the viewer may keep for pages out of view.
    qint64 pixel_budget = 256LL * 1024 * 1024;
    qint64 pixel_bytes_held() const;

Q_SIGNALS:
    // A page got its pixels (for tests and benchmarks).
    void page_rendered(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _schedule_page_sync();
    void _sync_visible_page_to_sidebar();
    void schedule_visible_render();
    void render_visible();
    void layout_pages();
    void settle_page_sizes();
    // First and last page index whose widget intersects [top, bottom] in container space.
    std::pair<int, int> pages_between(int top, int bottom) const;

    PageColumn* column;
    int shown_first_ = 0; // pages shown (near the view); the rest stay hidden
    int shown_last_ = -1;
    bool visible_render_pending_ = false;
    bool pages_stale_ = false;
    quint64 generation_ = 0; // bumps with every load and every rebuild of the pages
};
