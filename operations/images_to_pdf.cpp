/*
 * Turns a list of image files into one PDF in two stages: a few threads decode the files to RGB
 * and encode them as JPEG, then the calling thread writes the pages in list order. The threads
 * draw indexes from a shared atomic counter, and each index has its own slot for a page and an
 * error, so no lock is needed. The slots are read only after the threads are joined, and a stored
 * error is rethrown before the writer is called.
 */
#include "operations/images_to_pdf.h"
#include "engine/images_pdf_writer.h"
#include "engine/jpeg_writer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr int jpeg_quality = 75;
constexpr int max_workers = 8;

std::runtime_error image_error(const QString& path, const QString& reason)
{
    return std::runtime_error((QFileInfo(path).fileName() + ": " + reason).toStdString());
}

// Copies the colour channels of a non-premultiplied RGBA image, leaving alpha behind.
QImage drop_alpha(const QImage& rgba)
{
    QImage out(rgba.size(), QImage::Format_RGB888);
    // A failed allocation travels back as a null image, which read_image_rgb reports.
    if (out.isNull())
        return out;
    // Goes row by row because RGB888 scan lines are padded to four bytes: 5 pixels use 15 of 16.
    // Within a row, pixel 2 is read from bytes 8 to 10 and written to bytes 6 to 8.
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* src = rgba.constScanLine(y);
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            dst[3 * x] = src[4 * x];
            dst[3 * x + 1] = src[4 * x + 1];
            dst[3 * x + 2] = src[4 * x + 2];
        }
    }
    return out;
}

engine::JpegPage encode_page(const QString& path)
{
    const QImage rgb = read_image_rgb(path);
    engine::JpegPage page;
    page.width = rgb.width();
    page.height = rgb.height();
    // The stride is passed besides the width, since padding can make a row longer than 3 * width
    // bytes.
    page.jpeg = engine::encode_jpeg_rgb(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()),
                                        jpeg_quality);
    return page;
}

} // namespace

QImage read_image_rgb(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw image_error(path, "file inesistente");
    QImageReader reader(path);
    reader.setAutoTransform(false); // pixels as stored, no EXIF turn
    // read() takes the current frame, which is the first one of a multi-page TIFF
    QImage image = reader.read();
    if (image.isNull())
        throw image_error(path, "immagine non leggibile (" + reader.errorString() + ")");
    QImage rgb;
    if (image.hasAlphaChannel()) {
        // non-premultiplied RGBA keeps the colour stored under a transparent pixel
        rgb = drop_alpha(image.convertToFormat(QImage::Format_RGBA8888));
    } else {
        rgb = image.convertToFormat(QImage::Format_RGB888);
    }
    if (rgb.isNull())
        throw image_error(path, "memoria insufficiente per convertire l'immagine");
    return rgb;
}

ImagesToPdfResult images_to_pdf(const ImagesToPdfOptions& options, const std::function<void(int, int)>& progress)
{
    const int total = int(options.images.size());
    if (total == 0)
        throw std::runtime_error("nessuna immagine scelta");
    if (options.output.isEmpty())
        throw std::runtime_error("manca il file di destinazione");

    // Decoding and encoding are independent per image: spread them over a few threads.
    // Only the JPEG data is kept until the PDF is written.
    std::vector<engine::JpegPage> pages(static_cast<size_t>(total));
    // An exception leaving a thread's function would end the process, so it is parked here and
    // rethrown after the join.
    std::vector<std::exception_ptr> errors(static_cast<size_t>(total));
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    auto work = [&] {
        for (;;) {
            // The atomic increment gives an index to one thread only. Threads looking for more
            // work push next past total, hence the >= test.
            const int i = next++;
            if (i >= total || stop)
                return;
            try {
                pages[size_t(i)] = encode_page(options.images.at(i));
            } catch (...) {
                errors[size_t(i)] = std::current_exception();
                // Keeps further images from being started; those in progress still finish, so
                // several slots can hold an error.
                stop = true;
            }
            ++done;
        }
    };
    // The calling thread counts as a worker, so the loop starts at 1. With 16 ideal threads and 3
    // images, min(16, 8) = 8 is clamped to 3 and two threads are started. total is at least 1
    // here, as clamp requires.
    const int workers = std::clamp(std::min(QThread::idealThreadCount(), max_workers), 1, total);
    std::vector<std::thread> threads;
    for (int t = 1; t < workers; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer threads do the same work
        }
    }
    if (progress && !threads.empty()) {
        // this thread reports while the others work
        int reported = -1;
        // Ends when the last index is handed out, not when the last image is done; the final count
        // is reported after the join.
        while (next < total && !stop) {
            const int d = done;
            if (d != reported)
                progress(d, total);
            reported = d;
            QThread::msleep(30);
        }
    }
    work();
    for (std::thread& t : threads)
        t.join();
    // Searched in list order, so of several failures the one earliest in the list is reported.
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
    if (progress)
        progress(total, total);

    engine::write_jpeg_pages_pdf(pages, options.output, QFileInfo(options.output).completeBaseName(),
                                 QDateTime::currentDateTimeUtc());
    return {total};
}
