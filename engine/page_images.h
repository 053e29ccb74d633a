// Renders every page of a PDF to an image file, pages spread over worker threads. Each
// worker has its own engine context and its own opened document, so no engine state is
// shared; at most one page image per worker is in memory at a time.
#pragma once

#include "engine/engine_error.h"

#include <QString>
#include <functional>

namespace engine {

enum class PageImageFormat { Png, Jpeg };

struct PageImagesJob {
    QString pdf;
    QString password;                        // empty: opened without one
    double scale = 2.0;                      // pixels per point
    PageImageFormat format = PageImageFormat::Png;
    int jpeg_quality = 95;
    int workers = 0;                         // 0: chosen from the processor count
    // The file for the zero-based page index. Called from worker threads: must not touch
    // shared state.
    std::function<QString(int)> path_for_page;
};

// Number of pages of the job's document. Throws PasswordRequired or EngineError.
int page_image_count(const PageImagesJob& job);

// Renders and writes every page; each file is written atomically and an existing one is
// replaced. progress(done, total) is called on the calling thread as pages complete.
// Throws EngineError (PasswordRequired when the document needs a password not given);
// after a failure on one page no further page is started, files already written stay, and
// the error reported is that of the lowest failing page. Returns the number of pages.
int render_pages_to_files(const PageImagesJob& job, const std::function<void(int, int)>& progress = {});

} // namespace engine
