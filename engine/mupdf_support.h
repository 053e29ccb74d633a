// Internal to engine/: the MuPDF context, RAII handles and the fz_try bridge.
// Nothing outside engine/ includes this header.
#pragma once

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include "engine/engine_error.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// One MuPDF context. Each document, tool run or worker thread makes its own, so no
// engine state is shared between threads. Errors and warnings are kept off stderr.
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    fz_context* get() const { return ctx_; }
    operator fz_context*() const { return ctx_; }

private:
    fz_context* ctx_ = nullptr;
};

// Runs f inside fz_try and turns a MuPDF error into EngineError with MuPDF's message.
// f may only make C calls and use trivially destructible locals: a longjmp skips
// destructors, and a C++ throw or return inside fz_try corrupts MuPDF's try stack.
template <class F>
void guarded(fz_context* ctx, F&& f)
{
    volatile bool failed = false;
    char message[512];
    message[0] = 0;
    fz_try(ctx) {
        f();
    }
    fz_catch(ctx) {
        failed = true;
        const char* m = fz_caught_message(ctx);
        fz_strlcpy(message, m ? m : "errore sconosciuto", sizeof message);
    }
    if (failed)
        throw EngineError(message);
}

// Deleters for MuPDF objects; the context pointer must outlive the handle.
struct PdfDocDeleter {
    fz_context* ctx;
    void operator()(pdf_document* d) const { pdf_drop_document(ctx, d); }
};
struct PageDeleter {
    fz_context* ctx;
    void operator()(fz_page* p) const { fz_drop_page(ctx, p); }
};
struct PixmapDeleter {
    fz_context* ctx;
    void operator()(fz_pixmap* p) const { fz_drop_pixmap(ctx, p); }
};
struct StextDeleter {
    fz_context* ctx;
    void operator()(fz_stext_page* p) const { fz_drop_stext_page(ctx, p); }
};
struct BufferDeleter {
    fz_context* ctx;
    void operator()(fz_buffer* b) const { fz_drop_buffer(ctx, b); }
};
struct ImageDeleter {
    fz_context* ctx;
    void operator()(fz_image* i) const { fz_drop_image(ctx, i); }
};
struct FontDeleter {
    fz_context* ctx;
    void operator()(fz_font* f) const { fz_drop_font(ctx, f); }
};
struct ObjDeleter {
    fz_context* ctx;
    void operator()(pdf_obj* o) const { pdf_drop_obj(ctx, o); }
};

using PdfDocPtr = std::unique_ptr<pdf_document, PdfDocDeleter>;
using PagePtr = std::unique_ptr<fz_page, PageDeleter>;
using PixmapPtr = std::unique_ptr<fz_pixmap, PixmapDeleter>;
using StextPtr = std::unique_ptr<fz_stext_page, StextDeleter>;
using BufferPtr = std::unique_ptr<fz_buffer, BufferDeleter>;
using ImagePtr = std::unique_ptr<fz_image, ImageDeleter>;
using FontPtr = std::unique_ptr<fz_font, FontDeleter>;
using ObjPtr = std::unique_ptr<pdf_obj, ObjDeleter>;

// File names go to MuPDF in the local 8-bit encoding (UTF-8 here).
QByteArray native_path(const QString& path);

// Opens a PDF file. Throws EngineError with MuPDF's message.
PdfDocPtr open_pdf(fz_context* ctx, const QString& path);

// Opens and, when needed, authenticates. Throws PasswordRequired when the document is
// protected and password is empty or wrong, EngineError otherwise. A document without
// pages counts as unreadable.
PdfDocPtr open_pdf_authenticated(fz_context* ctx, const QString& path, const QString& password);
// The same, asking for the password only when the document needs one: ask gives nullopt to
// refuse (PasswordRequired).
PdfDocPtr open_pdf_authenticated(fz_context* ctx, const QString& path,
                                 const std::function<std::optional<QString>()>& ask);

// Loads one page. Throws EngineError.
PagePtr load_page(fz_context* ctx, pdf_document* doc, int index);

// The page's displayed rectangle in points, as fz_bound_page gives it, read from the
// page object without loading the page (cheap on documents with thousands of pages).
fz_rect page_bounds_fast(fz_context* ctx, pdf_document* doc, int index);

// Formats a number for a content stream or JSON: always a '.' decimal separator,
// whatever LC_NUMERIC says.
std::string pdf_number(double value);

} // namespace engine
