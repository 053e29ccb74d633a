/*
 * Renders the pages of a PDF to PNG or JPEG files on several threads. Workers draw page indexes
 * from one atomic counter, render with their own context and document, and record progress and
 * failures under one mutex. The calling thread does no rendering: it waits on the condition
 * variable, reports progress, joins the workers and then rethrows the recorded failure, if there
 * is one.
 */
#include "engine/page_images.h"
#include "engine/atomic_file.h"
#include "engine/jpeg_writer.h"
#include "engine/mupdf_support.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

namespace {

// More threads than this stop paying: each opens its own document and the machine's
// memory bandwidth is shared.
constexpr int max_workers = 8;

void write_page(fz_context* ctx, pdf_document* doc, int index, const PageImagesJob& job)
{
    PagePtr page = load_page(ctx, doc, index);
    fz_pixmap* pix = nullptr;
    const float s = float(job.scale);
    // Rounded to the nearest whole value: a scale of 2.0 gives 144, a scale of 1.5 gives 108.
    const int dpi = int(job.scale * 72 + 0.5);
    guarded(ctx, [&] {
        // The last argument asks for no alpha channel, so the samples are plain RGB, as the JPEG
        // encoder is told to expect.
        pix = fz_new_pixmap_from_page(ctx, page.get(), fz_scale(s, s), fz_device_rgb(ctx), 0);
        fz_set_pixmap_resolution(ctx, pix, dpi, dpi);
    });
    PixmapPtr holder(pix, PixmapDeleter{ctx});
    // The page is not needed once its pixels exist; releasing it here keeps memory low while the
    // image is encoded.
    page.reset();
    const QString target = job.path_for_page(index);
    if (job.format == PageImageFormat::Jpeg) {
        const QByteArray jpeg = encode_jpeg_rgb(fz_pixmap_samples(ctx, pix), fz_pixmap_width(ctx, pix),
                                                fz_pixmap_height(ctx, pix), int(fz_pixmap_stride(ctx, pix)),
                                                job.jpeg_quality, dpi);
        // The encoded bytes are complete, so the pixmap is freed before the disk is touched.
        holder.reset();
        write_file_atomically(target, jpeg);
        return;
    }
    AtomicTarget out(target);
    const QByteArray temp = native_path(out.temp_path());
    const char* ctemp = temp.constData();
    // The PNG goes to the temporary path first. If saving raises an error, commit() is not reached
    // and the target name is not taken over by a partial image.
    guarded(ctx, [&] { fz_save_pixmap_as_png(ctx, pix, ctemp); });
    holder.reset();
    out.commit();
}

PdfDocPtr open_job_document(fz_context* ctx, const PageImagesJob& job)
{
    return open_pdf_authenticated(ctx, job.pdf, job.password);
}

int worker_count(const PageImagesJob& job, int pages)
{
    // The limit of max_workers applies to the automatic choice, not to a count set in the job.
    // With 16 processors and 3 pages, min gives 8 and the clamp then gives 3; with no pages the
    // result is still 1.
    int n = job.workers > 0 ? job.workers : std::min(QThread::idealThreadCount(), max_workers);
    return std::clamp(n, 1, std::max(1, pages));
}

} // namespace

int page_image_count(const PageImagesJob& job)
{
    Context ctx;
    PdfDocPtr doc = open_job_document(ctx, job);
    int n = 0;
    guarded(ctx, [&] { n = pdf_count_pages(ctx, doc.get()); });
    return n;
}

int render_pages_to_files(const PageImagesJob& job, const std::function<void(int, int)>& progress)
{
    if (!job.path_for_page)
        throw EngineError("manca il nome dei file delle pagine");

    // The calling thread opens the document first: a wrong password or an unreadable file
    // fails here, before any thread starts. Its document then serves as the first worker's.
    auto first_ctx = std::make_unique<Context>();
    PdfDocPtr first_doc = open_job_document(*first_ctx, job);
    int total = 0;
    guarded(*first_ctx, [&] { total = pdf_count_pages(*first_ctx, first_doc.get()); });

    const int workers = worker_count(job, total);
    // Indexes are handed out in ascending order. When a page fails, all lower ones have already
    // been taken by some worker, which finishes them, so the lowest failing page can be known.
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    int done = 0;
    int running = 0;
    int failed_page = -1;
    std::exception_ptr failure;

    // Keeps the failure with the lower page number and tells the workers to stop taking pages. A
    // page already being rendered is not interrupted.
    auto fail = [&](int page, std::exception_ptr e) {
        std::lock_guard lock(mutex);
        if (failed_page < 0 || page < failed_page) {
            failed_page = page;
            failure = e;
        }
        stop = true;
    };

    auto work = [&](std::unique_ptr<Context> ctx, PdfDocPtr doc) {
        try {
            // A null context means this worker opens its own, here on its own thread, so the
            // openings run in parallel. Assigning doc also replaces its deleter, which until then
            // held a null context.
            if (!ctx) {
                ctx = std::make_unique<Context>();
                doc = open_job_document(*ctx, job);
            }
            for (;;) {
                if (stop)
                    break;
                const int index = next++;
                if (index >= total)
                    break;
                try {
                    write_page(*ctx, doc.get(), index, job);
                } catch (...) {
                    fail(index, std::current_exception());
                    break;
                }
                std::lock_guard lock(mutex);
                ++done;
                changed.notify_all();
            }
        } catch (...) {
            // A worker that cannot open the document reports total as its page. That is above
            // every real index, so the error of an actual page takes precedence over it.
            fail(total, std::current_exception());
        }
        // the document goes before its context
        doc.reset();
        ctx.reset();
        // running drops after the document and context are gone, as the last thing a worker does
        // under the lock.
        std::lock_guard lock(mutex);
        --running;
        changed.notify_all();
    };

    std::vector<std::thread> threads;
    // Reserved up front so that emplace_back does not have to reallocate while threads are already
    // running.
    threads.reserve(size_t(workers));
    auto start = [&](auto&&... args) {
        {
            std::lock_guard lock(mutex);
            // Counted before the thread exists. If the thread counted itself, the loop below could
            // see zero running and finish before a worker had begun.
            ++running;
        }
        try {
            threads.emplace_back(work, std::forward<decltype(args)>(args)...);
        } catch (...) {
            std::lock_guard lock(mutex);
            --running;
            throw;
        }
    };
    // Ownership moves to the first worker: this thread must not use first_ctx or first_doc after
    // this line.
    start(std::move(first_ctx), std::move(first_doc));
    try {
        for (int i = 1; i < workers; ++i)
            start(nullptr, PdfDocPtr(nullptr, PdfDocDeleter{nullptr}));
    } catch (const std::system_error&) {
        // no thread to spare: the ones running finish the job
    }

    // Report progress from this thread, so the caller may update its window.
    int reported = -1;
    for (;;) {
        int now_done = 0;
        bool finished = false;
        {
            std::unique_lock lock(mutex);
            // The predicate is checked under the lock, so a notification sent before the wait
            // began is not lost.
            changed.wait_for(lock, std::chrono::milliseconds(100),
                             [&] { return running == 0 || done != reported; });
            now_done = done;
            finished = running == 0;
        }
        // Called without holding the mutex, so a slow callback does not hold up the workers.
        if (progress && now_done != reported) {
            try {
                progress(now_done, total);
            } catch (...) {
                // The exception must not leave the function here: destroying a joinable
                // std::thread ends the program. It is recorded, the workers stop, and it can be
                // rethrown after the joins.
                fail(-1, std::current_exception());
            }
        }
        reported = now_done;
        if (finished)
            break;
    }
    for (std::thread& t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
    return total;
}

} // namespace engine
