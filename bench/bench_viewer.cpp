// Opens a PDF in the viewer headless and reports the time until the first page's pixels are
// shown, then one zoom step and one fit, and the peak resident memory.
//   bench_viewer FILE
#include "viewer/pdf_viewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {
long peak_rss_kb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Runs the event loop until the first page has pixels at the viewer's current zoom.
double wait_first_page(QApplication& app, PDFViewer& v, QElapsedTimer& t)
{
    while (v.page_labels.isEmpty() || !v.page_labels[0]->has_pixels())
        app.processEvents(QEventLoop::AllEvents, 5);
    return t.nsecsElapsed() / 1e6;
}
// Lets deferred work of the previous step finish, as it would before a person's next click.
void settle(QApplication& app)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        app.processEvents(QEventLoop::AllEvents, 10);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_viewer FILE\n");
        return 2;
    }
    PDFViewer v;
    v.resize(1100, 800);
    v.show();
    app.processEvents();

    QElapsedTimer t;
    t.start();
    v.load_pdf(QString::fromLocal8Bit(argv[1]));
    const double open_ms = wait_first_page(app, v, t);
    settle(app);

    t.restart();
    v.set_zoom_percent(110);
    const double zoom_ms = wait_first_page(app, v, t);
    settle(app);

    t.restart();
    v.auto_fit_width = true;
    v.fit_width_to_view(true);
    const double fit_ms = wait_first_page(app, v, t);

    std::printf("pages=%d open_first_page_ms=%.1f zoom_ms=%.1f fit_ms=%.1f peak_rss_mb=%.1f\n",
                v.page_count(), open_ms, zoom_ms, fit_ms, peak_rss_kb() / 1024.0);
    return 0;
}
