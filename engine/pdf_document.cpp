/*
 * Opens a PDF through MuPDF and answers questions about page sizes, pixels and text. open must
 * succeed first: it fills the shared Impl with the document, the page count and the first page's
 * rectangle. Sizes come from the cached rectangles, which a first question about a later page
 * completes in one pass. Rendering and text instead load the page again on each call and convert
 * MuPDF's results into Qt values that outlive it.
 */
#include "engine/pdf_document.h"
#include "engine/pdf_document_impl.h"
#include "engine/page_tool_open.h"

#include <cmath>

using namespace engine;

PdfDocument::PdfDocument() : d(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it. Impl's members are
// destroyed in reverse order, so doc goes before the ctx it was opened with.
PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::open(const QString& path, const QString& password)
{
    // The constructor is private, so make_unique cannot reach it. If a later step throws, result
    // frees what was opened so far.
    std::unique_ptr<PdfDocument> result(new PdfDocument());
    Impl& d = *result->d;
    d.path = path;
    d.doc = open_pdf_authenticated(d.ctx, path, password);
    fz_context* ctx = d.ctx;
    pdf_document* doc = d.doc.get();
    guarded(ctx, [&] { d.count = pdf_count_pages(ctx, doc); });
    d.bounds.assign(1, page_bounds_fast(ctx, doc, 0));
    // With a single page the rectangle just read is the whole set, so load_all_bounds has nothing
    // left to do.
    d.all_bounds = d.count == 1;
    return result;
}

void PdfDocument::Impl::load_all_bounds()
{
    if (all_bounds)
        return;
    fz_context* c = ctx;
    pdf_document* pdf = doc.get();
    // Filled aside and moved in at the end: if a page throws, bounds and all_bounds keep their old
    // state and the next call starts again.
    std::vector<fz_rect> all(count);
    // One walk of the page tree: a lookup per page would walk it each time, and MuPDF's
    // page map (pdf_load_page_tree) leaks about 400 bytes a page in 1.21.
    const std::vector<int> numbers = page_object_numbers(c, pdf);
    for (int i = 0; i < count; ++i) {
        const int num = numbers[i];
        fz_rect box = fz_empty_rect;
        guarded(c, [&] {
            pdf_obj* obj = pdf_load_object(c, pdf, num);
            fz_try(c) {
                fz_rect media;
                fz_matrix ctm;
                pdf_page_obj_transform(c, obj, &media, &ctm);
                // The matrix carries the page's rotation, so a 612 x 792 page with /Rotate 90
                // gives a box 792 wide and 612 high.
                box = fz_transform_rect(media, ctm);
            }
            fz_always(c) {
                pdf_drop_obj(c, obj);
            }
            fz_catch(c) {
                // Passes the error on to guarded after the object's reference has been dropped.
                fz_rethrow(c);
            }
        });
        all[i] = box;
    }
    bounds = std::move(all);
    all_bounds = true;
}

bool PdfDocument::sizes_known() const
{
    return d->all_bounds;
}

void PdfDocument::load_sizes() const
{
    // Const here covers only the pointer d: this call, like the size queries, can still change the
    // shared Impl.
    d->load_all_bounds();
}

int PdfDocument::page_count() const
{
    return d->count;
}

QString PdfDocument::path() const
{
    return d->path;
}

QSizeF PdfDocument::page_size(int index) const
{
    if (index < 0 || index >= page_count())
        throw EngineError("pagina inesistente: " + std::to_string(index + 1));
    // Page 0 is answered from the rectangle read at open, without walking the page tree.
    if (index > 0)
        d->load_all_bounds();
    const fz_rect& r = d->bounds[index];
    return QSizeF(r.x1 - r.x0, r.y1 - r.y0);
}

QSize PdfDocument::render_size(int index, double zoom) const
{
    if (index < 0 || index >= page_count())
        throw EngineError("pagina inesistente: " + std::to_string(index + 1));
    if (index > 0)
        d->load_all_bounds();
    fz_rect r = fz_transform_rect(d->bounds[index], fz_scale(float(zoom), float(zoom)));
    // Rounds outward to whole pixels: 595.276 x 841.89 points at zoom 1 become 596 x 842.
    fz_irect ir = fz_round_rect(r);
    return QSize(ir.x1 - ir.x0, ir.y1 - ir.y0);
}

namespace {

QImage image_from_pixmap(fz_context* ctx, fz_pixmap* pix)
{
    // Takes ownership before anything else, so the pixmap is dropped on every way out.
    PixmapPtr holder(pix, PixmapDeleter{ctx});
    const int w = fz_pixmap_width(ctx, pix);
    const int h = fz_pixmap_height(ctx, pix);
    const int stride = int(fz_pixmap_stride(ctx, pix));
    // Only wraps the samples, using MuPDF's row stride. RGB888 means three bytes a pixel, so
    // callers must render in device RGB without alpha.
    QImage wrapped(fz_pixmap_samples(ctx, pix), w, h, stride, QImage::Format_RGB888);
    return wrapped.copy(); // own the pixels before the pixmap goes
}

// The text lines of structured text: each line's characters (its style runs) joined and
// trimmed, its box the union of theirs, scaled by zoom.
std::vector<TextLine> lines_of(fz_stext_page* st, double zoom)
{
    std::vector<TextLine> lines;
    for (fz_stext_block* b = st->first_block; b; b = b->next) {
        if (b->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line* l = b->u.t.first_line; l; l = l->next) {
            QString text;
            bool has_box = false;
            fz_rect box = fz_empty_rect;
            for (fz_stext_char* c = l->first_char; c; c = c->next) {
                // One code point at a time; those above U+FFFF become two QChars.
                text.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c->c), 1));
                const fz_rect cr = fz_rect_from_quad(c->quad);
                box = has_box ? fz_union_rect(box, cr) : cr;
                has_box = true;
            }
            text = text.trimmed();
            // Lines holding only white space are dropped. In the others, trimming shortens the
            // text but not the box, which still covers the outer spaces.
            if (text.isEmpty() || !has_box)
                continue;
            lines.push_back({text, box.x0 * zoom, box.y0 * zoom, box.x1 * zoom, box.y1 * zoom});
        }
    }
    return lines;
}

} // namespace

QImage PdfDocument::render(int index, double zoom) const
{
    fz_context* ctx = d->ctx;
    PagePtr page = load_page(ctx, d->doc.get(), index);
    fz_pixmap* pix = nullptr;
    const float z = float(zoom);
    guarded(ctx, [&] {
        pix = fz_new_pixmap_from_page(ctx, page.get(), fz_scale(z, z), fz_device_rgb(ctx), 0);
    });
    return image_from_pixmap(ctx, pix);
}

RenderedPage PdfDocument::render_with_text(int index, double zoom) const
{
    // The page's content is interpreted once, into a display list that gives both the
    // pixels and the text.
    fz_context* ctx = d->ctx;
    PagePtr page = load_page(ctx, d->doc.get(), index);
    fz_display_list* list = nullptr;
    // The list is recorded unscaled; zoom is applied when it is drawn, and lines_of applies it to
    // the text boxes.
    guarded(ctx, [&] { list = fz_new_display_list_from_page(ctx, page.get()); });
    struct ListDeleter {
        fz_context* ctx;
        void operator()(fz_display_list* l) const { fz_drop_display_list(ctx, l); }
    };
    std::unique_ptr<fz_display_list, ListDeleter> list_holder(list, ListDeleter{ctx});
    fz_pixmap* pix = nullptr;
    const float z = float(zoom);
    guarded(ctx, [&] {
        pix = fz_new_pixmap_from_display_list(ctx, list, fz_scale(z, z), fz_device_rgb(ctx), 0);
    });
    RenderedPage result;
    // Stored before the text is attempted, so the early return below already has the picture.
    // Errors up to this point reach the caller.
    result.image = image_from_pixmap(ctx, pix);
    fz_stext_page* st = nullptr;
    try {
        guarded(ctx, [&] { st = fz_new_stext_page_from_display_list(ctx, list, nullptr); });
    } catch (const EngineError&) {
        return result; // the picture without a text layer
    }
    StextPtr holder(st, StextDeleter{ctx});
    result.lines = lines_of(st, zoom);
    return result;
}

std::vector<TextLine> PdfDocument::text_lines(int index, double zoom) const
{
    fz_context* ctx = d->ctx;
    PagePtr page(nullptr, PageDeleter{ctx});
    fz_stext_page* st = nullptr;
    try {
        page = load_page(ctx, d->doc.get(), index);
        guarded(ctx, [&] { st = fz_new_stext_page_from_page(ctx, page.get(), nullptr); });
    } catch (const EngineError&) {
        return {};
    }
    StextPtr holder(st, StextDeleter{ctx});
    return lines_of(st, zoom);
}

bool PdfDocument::is_encrypted() const
{
    fz_context* ctx = d->ctx;
    pdf_document* doc = d->doc.get();
    (void)ctx;
    return doc->crypt != nullptr;
}
