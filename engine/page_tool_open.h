// Internal to engine/: how the page tools open their input. The window's tools pass no
// password, so a protected working copy must end in a clear error, never in work on the zero
// pages MuPDF shows for a locked document.
#pragma once

#include "engine/mupdf_support.h"

#include <QString>

namespace engine {

// Opens path for a tool, authenticating with password when the document needs one. Throws
// EngineError with an Italian message for a protected document without (or with a wrong)
// password, and for a document without pages.
PdfDocPtr open_for_tool(fz_context* ctx, const QString& path, const QString& password);

// Refuses an output that names the input: the engine reads the input lazily while it writes.
void refuse_output_over_input(const QString& input, const QString& output);

// Holds MuPDF's page map while a tool walks many pages: lookups by index otherwise walk the
// page tree each time. Throws EngineError.
class PageMap {
public:
    PageMap(fz_context* ctx, pdf_document* doc);
    ~PageMap();
    PageMap(const PageMap&) = delete;
    PageMap& operator=(const PageMap&) = delete;

private:
    fz_context* ctx_;
    pdf_document* doc_;
};

} // namespace engine
