// Internal to engine/: how the page tools open their input. The window's tools pass no
// password, so a protected working copy must end in a clear error, never in work on the zero
// pages MuPDF shows for a locked document.
#pragma once

#include "engine/mupdf_support.h"

#include <QString>
#include <vector>

namespace engine {

// Opens path for a tool, authenticating with password when the document needs one. Throws
// EngineError with an Italian message for a protected document without (or with a wrong)
// password, and for a document without pages.
PdfDocPtr open_for_tool(fz_context* ctx, const QString& path, const QString& password);

// Refuses an output that names the input: the engine reads the input lazily while it writes.
void refuse_output_over_input(const QString& input, const QString& output);

// The object number of every page, in page order, from one walk of the page tree: looking
// pages up one by one walks the tree each time, and MuPDF 1.21's page map leaks the pages
// that are changed after it was loaded. Falls back to lookups by index for a tree that does
// not add up. Throws EngineError.
std::vector<int> page_object_numbers(fz_context* ctx, pdf_document* doc);

} // namespace engine
