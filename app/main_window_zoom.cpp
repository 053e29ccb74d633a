// The top bar's zoom controls.
#include "app/main_window.h"
#include "viewer/pdf_viewer.h"

#include <QPushButton>

namespace {
// Tests doc before using it, so the zoom commands do nothing without a document or with an empty
// one.
bool has_pages(const PDFViewer* v)
{
    return v->doc && v->doc->page_count() > 0;
}
} // namespace

void MainWindow::update_zoom_label()
{
    zoom_label->setText(QString::number(viewer->zoom_percent) + "%");
}

void MainWindow::reset_zoom_100()
{
    if (!has_pages(viewer))
        return;
    viewer->auto_fit_width = false;
    viewer->set_zoom_percent(100);
    update_zoom_label();
}

void MainWindow::zoom_by_percent(int delta)
{
    if (!has_pages(viewer))
        return;
    // While the width is fitted, steps count from 100 and not from the fitted value: with the page
    // fitted at 143, a delta of 10 gives 110.
    const int base = viewer->auto_fit_width ? 100 : viewer->zoom_percent;
    viewer->set_zoom_percent(base + delta);
    update_zoom_label();
}

void MainWindow::fit_width()
{
    if (!has_pages(viewer))
        return;
    // A second press undoes the fit; reset_zoom_100 clears the flag and updates the label itself.
    if (viewer->auto_fit_width) {
        reset_zoom_100();
        return;
    }
    viewer->auto_fit_width = true;
    viewer->fit_width_to_view(true);
    update_zoom_label();
}
