/*
 * Starts MuPDF contexts, opens and authenticates PDF files, loads and measures pages, and formats
 * numbers for the rest of the engine. MuPDF calls that may raise an error run inside guarded(),
 * which turns it into an EngineError; byte arrays are built before entering it, because a longjmp
 * would skip their destructors. The handles returned here keep the context pointer for their
 * deleter, so a caller has to destroy them before the Context.
 */
#include "engine/mupdf_support.h"

#include <QFile>
#include <charconv>
#include <cmath>

namespace engine {

namespace {
void quiet(void*, const char*) {}
} // namespace

Context::Context()
{
    // No lock callbacks are given, so the context belongs to one thread at a time.
    ctx_ = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx_)
        throw EngineError("impossibile creare il contesto del motore PDF");
    fz_set_error_callback(ctx_, quiet, nullptr);
    fz_set_warning_callback(ctx_, quiet, nullptr);
}

Context::~Context()
{
    fz_drop_context(ctx_);
}

QByteArray native_path(const QString& path)
{
    return QFile::encodeName(path);
}

PdfDocPtr open_pdf(fz_context* ctx, const QString& path)
{
    const QByteArray name = native_path(path);
    const char* cname = name.constData();
    pdf_document* doc = nullptr;
    guarded(ctx, [&] { doc = pdf_open_document(ctx, cname); });
    return PdfDocPtr(doc, PdfDocDeleter{ctx});
}

PdfDocPtr open_pdf_authenticated(fz_context* ctx, const QString& path, const QString& password)
{
    return open_pdf_authenticated(ctx, path, [&password]() -> std::optional<QString> {
        if (password.isEmpty())
            return std::nullopt;
        return password;
    });
}

PdfDocPtr open_pdf_authenticated(fz_context* ctx, const QString& path,
                                 const std::function<std::optional<QString>()>& ask)
{
    PdfDocPtr doc = open_pdf(ctx, path);
    // pdf_needs_password has already tried the empty user password
    int needs = 0;
    guarded(ctx, [&] { needs = pdf_needs_password(ctx, doc.get()); });
    if (needs) {
        // ask runs at most once, and not at all for an unprotected document; a wrong password is
        // not retried.
        const std::optional<QString> password = ask();
        if (!password)
            throw PasswordRequired();
        const QByteArray pw = password->toUtf8();
        const char* cpw = pw.constData();
        int ok = 0;
        guarded(ctx, [&] { ok = pdf_authenticate_password(ctx, doc.get(), cpw); });
        if (!ok)
            throw PasswordRequired();
    }
    int pages = 0;
    // Counted after authentication, since a locked document can show zero pages.
    guarded(ctx, [&] { pages = pdf_count_pages(ctx, doc.get()); });
    if (pages <= 0)
        throw EngineError("il documento non contiene pagine leggibili");
    return doc;
}

PagePtr load_page(fz_context* ctx, pdf_document* doc, int index)
{
    fz_page* page = nullptr;
    guarded(ctx, [&] { page = fz_load_page(ctx, &doc->super, index); });
    return PagePtr(page, PageDeleter{ctx});
}

fz_rect page_bounds_fast(fz_context* ctx, pdf_document* doc, int index)
{
    fz_rect box = fz_empty_rect;
    guarded(ctx, [&] {
        pdf_obj* obj = pdf_lookup_page_obj(ctx, doc, index);
        fz_rect media;
        fz_matrix ctm;
        // ctm includes /Rotate: a 200 by 100 page turned by 90 degrees gives a box 100 wide and
        // 200 high.
        pdf_page_obj_transform(ctx, obj, &media, &ctm);
        box = fz_transform_rect(media, ctm);
    });
    return box;
}

std::string pdf_number(double value)
{
    // NaN and infinity cannot be written in a content stream or in JSON, so they become 0.
    if (!std::isfinite(value))
        value = 0;
    if (std::fabs(value) < 1e-9)
        value = 0;
    char buf[64];
    // Four decimals, then the trailing zeros go: 12.5 is written as 12.5000 and cut to 12.5, 3 as
    // 3.0000 and cut to 3.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
    std::string s(buf, res.ptr);
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    // -0.00002 is above the 1e-9 limit, but rounds to -0.0000 and is trimmed to -0.
    if (s == "-0")
        s = "0";
    return s;
}

} // namespace engine
