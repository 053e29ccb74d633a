// PDF to images: every page rendered at 144 pixels per inch (RGB on white, the page's
// rotation applied) and written as "pagina_{NNN}.png" or ".jpg" (JPEG quality 95) in a
// folder. UI-free; pages are rendered in parallel, progress is reported on the caller's
// thread.
#pragma once

#include <QString>
#include <functional>

enum class PageImageType { Png, Jpg };

struct PdfToImagesOptions {
    QString pdf;
    QString password; // empty: opened without one, as the window does
    QString folder;
    PageImageType type = PageImageType::Png;
    int workers = 0;  // 0: chosen from the processor count
};

struct PdfToImagesResult {
    int pages = 0;
};

// "pagina_001.png" for index 0; three digits at least ("pagina_1000.png" for index 999).
QString page_image_name(int index, PageImageType type);

// Writes one file per page, each atomically, replacing files of the same name.
// progress(done, total) runs on the calling thread. Throws with the engine's message (a
// protected document opened without its password is an error); files already written for
// other pages stay.
PdfToImagesResult pdf_to_images(const PdfToImagesOptions& options,
                                const std::function<void(int, int)>& progress = {});
