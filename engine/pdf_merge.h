// Joining whole PDF files into one new document with the PDF engine. Pages keep their
// annotations; links between pages of the same input keep pointing at the same pages.
// Every function may throw EngineError; use an object from one thread at a time.
#pragma once

#include "engine/engine_error.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace engine {

// The page count of a PDF opened without a password, or -1 when it cannot be opened,
// needs a password or has no pages. Never throws.
int count_pdf_pages(const QString& path);

class PdfMerger {
public:
    PdfMerger();
    ~PdfMerger();
    PdfMerger(const PdfMerger&) = delete;
    PdfMerger& operator=(const PdfMerger&) = delete;

    // Opens path, asks password() only when the file needs one, appends all its pages in
    // order and closes the file again before returning (also on failure). Throws
    // PasswordRequired when password() gives nothing or a password that does not
    // authenticate, EngineError for anything else. Gives the number of pages appended.
    int append_file(const QString& path, const std::function<std::optional<QString>()>& password);

    int page_count() const;

    // Writes the merged document to path atomically, never encrypted.
    void save(const QString& path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace engine
