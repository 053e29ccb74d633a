/*
 * Checks the folder, fills an engine job with the fixed scale and quality, and leaves rendering
 * and writing to the engine, which asks back for the path of each page. A missing folder therefore
 * fails before the PDF is opened. Only the password exception is reworded here; other engine
 * exceptions reach the caller unchanged.
 */
#include "operations/pdf_to_images.h"
#include "engine/page_images.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace {
constexpr double render_scale = 2.0; // 144 pixels per inch
constexpr int jpeg_quality = 95;
} // namespace

QString page_image_name(int index, PageImageType type)
{
    return QString("pagina_%1.%2").arg(index + 1, 3, 10, QChar('0')).arg(type == PageImageType::Png ? "png" : "jpg");
}

PdfToImagesResult pdf_to_images(const PdfToImagesOptions& options, const std::function<void(int, int)>& progress)
{
    if (!QFileInfo(options.folder).isDir())
        throw std::runtime_error(("cartella inesistente: " + options.folder).toStdString());
    // a plain string: QDir resolves its path lazily and is not safe to share between threads
    QString base = QDir(options.folder).absolutePath();
    // absolutePath drops a trailing slash except at a root such as "C:/", where adding another one
    // would double it.
    if (!base.endsWith('/'))
        base += '/';
    engine::PageImagesJob job;
    job.pdf = options.pdf;
    job.password = options.password;
    job.scale = render_scale;
    job.format = options.type == PageImageType::Png ? engine::PageImageFormat::Png : engine::PageImageFormat::Jpeg;
    job.jpeg_quality = jpeg_quality;
    job.workers = options.workers;
    const PageImageType type = options.type;
    // base and type are captured by copy, so the function refers to neither options nor locals
    // while pages are rendered in parallel.
    job.path_for_page = [base, type](int index) { return base + page_image_name(index, type); };
    try {
        return {engine::render_pages_to_files(job, progress)};
    } catch (const PasswordRequired&) {
        // One exception stands for both cases; an empty password means that none was given.
        throw std::runtime_error(options.password.isEmpty()
                                     ? "il documento è protetto da password e non può essere aperto senza"
                                     : "la password non è corretta");
    }
}
