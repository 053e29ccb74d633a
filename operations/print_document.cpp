#include "operations/print_document.h"
#include "engine/pdf_document.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

namespace {
constexpr double render_scale = 2.0; // 144 pixels per inch
} // namespace

QRect fit_page_rect(QSize image, QRect target)
{
    // exact integer arithmetic: rs > rt is iw/ih > tw/th, and truncating h*rs is h*iw/ih,
    // so equal shapes fill the target to the last pixel
    const qint64 iw = std::max(0, image.width());
    const qint64 ih = std::max<qint64>(1, image.height());
    const qint64 tw = std::max(0, target.width());
    const qint64 th = std::max<qint64>(1, target.height());
    if (iw * th > tw * ih) {
        const qint64 w = target.width();
        const qint64 h = w * ih / iw;
        return QRect(target.left(), int(target.top() + (target.height() - h) / 2), int(w), int(h));
    }
    const qint64 h = target.height();
    const qint64 w = h * iw / ih;
    return QRect(int(target.left() + (target.width() - w) / 2), target.top(), int(w), int(h));
}

QString print_job_name(const QString& pdf)
{
    return QFileInfo(pdf).fileName();
}

void print_document(QPrinter& printer, const QString& pdf, const std::function<void(int, int)>& progress)
{
    std::unique_ptr<PdfDocument> doc;
    try {
        doc = PdfDocument::open(pdf);
    } catch (const PasswordRequired&) {
        throw std::runtime_error("il documento è protetto da password e non può essere aperto senza");
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(PRINT_SPOOL_ERROR);
    // The 144-dpi image goes to the device as it is and is scaled there: scaling it in
    // memory to a 1200-dpi sheet would cost hundreds of megabytes per page.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int total = doc->page_count();
    try {
        for (int i = 0; i < total; ++i) {
            if (i > 0 && !printer.newPage())
                throw std::runtime_error("impossibile iniziare un nuovo foglio");
            const QImage image = doc->render(i, render_scale);
            const QRect target = painter.viewport();
            painter.drawImage(fit_page_rect(image.size(), target), image);
            if (progress)
                progress(i + 1, total);
        }
    } catch (...) {
        painter.end(); // what was drawn still goes to the spooler
        throw;
    }
    if (!painter.end())
        throw std::runtime_error("la stampante non ha accettato il lavoro");
}
