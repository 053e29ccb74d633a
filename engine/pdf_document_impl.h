// Internal to engine/: what PdfDocument holds, for engine code that works on an open document.
#pragma once

#include "engine/mupdf_support.h"
#include "engine/pdf_document.h"

#include <vector>

struct PdfDocument::Impl {
    engine::Context ctx;
    engine::PdfDocPtr doc{nullptr, engine::PdfDocDeleter{nullptr}};
    QString path;
    std::vector<fz_rect> bounds; // displayed page rectangles, read once at open
};
