// Copying chosen pages of a PDF into new documents with qpdf. The whole file is read into
// memory when it is opened, so an output may replace the source file itself. Each output
// holds only the pages (size, rotation, content, resources, annotations), nothing of the
// source's document level, and is never encrypted. Every function may throw EngineError;
// use an object from one thread at a time.
#pragma once

#include "engine/engine_error.h"

#include <QString>
#include <memory>

namespace engine {

class PdfPageSource {
public:
    // Reads path into memory, without a password: a file that needs one fails.
    static std::unique_ptr<PdfPageSource> open(const QString& path);
    ~PdfPageSource();
    PdfPageSource(const PdfPageSource&) = delete;
    PdfPageSource& operator=(const PdfPageSource&) = delete;

    int page_count() const;

    // Writes pages first..last (zero-based, inclusive, ascending) as a new PDF at path,
    // atomically. Links to pages outside the range lose their destination.
    void write_pages(int first, int last, const QString& path);

    struct Impl;

private:
    PdfPageSource();
    std::unique_ptr<Impl> d;
};

} // namespace engine
