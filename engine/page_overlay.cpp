/*
 * Draws image files over existing PDF pages and saves the result. open() authenticates the
 * document and stores its page count; insert_image() then works out the placement, adds the image
 * and the drawing code as new objects, and relinks the page's resources and contents to them.
 * Changes gather in the open document, so several images can be inserted before save() writes them
 * all. The context and document live together in Impl and are shared by all methods.
 */
#include "engine/page_overlay.h"
#include "engine/mupdf_support.h"
#include "engine/pdf_save.h"

#include <algorithm>
#include <string>

using namespace engine;

struct PageOverlay::Impl {
    // Declared before doc on purpose: members are destroyed in reverse order, so the document is
    // dropped while its context still exists.
    Context ctx;
    PdfDocPtr doc{nullptr, PdfDocDeleter{nullptr}};
    int pages = 0;
};

PageOverlay::PageOverlay() : d(std::make_unique<Impl>()) {}
PageOverlay::~PageOverlay() = default;

std::unique_ptr<PageOverlay> PageOverlay::open(const QString& path)
{
    std::unique_ptr<PageOverlay> overlay(new PageOverlay);
    fz_context* ctx = overlay->d->ctx;
    // An empty password makes the helper refuse a document that needs one, so no locked document
    // gets as far as the page count.
    overlay->d->doc = open_pdf_authenticated(ctx, path, QString());
    pdf_document* doc = overlay->d->doc.get();
    int pages = 0;
    guarded(ctx, [&] { pages = pdf_count_pages(ctx, doc); });
    overlay->d->pages = pages;
    return overlay;
}

int PageOverlay::page_count() const
{
    return d->pages;
}

namespace {

// The unit square of an image, fitted into rect (display space, y down) keeping the image's
// proportions and centred, mapped into the page's PDF user space.
fz_matrix image_matrix(const QRectF& rect, int image_w, int image_h, fz_matrix page_ctm)
{
    // The smaller ratio makes both sides fit. An image of 200 by 200 in a rect of 100 by 50 at the
    // origin gives s = min(0.5, 0.25) = 0.25, so w and h are 50, x0 is 25 and y0 is 0.
    const double s = std::min(rect.width() / image_w, rect.height() / image_h);
    const double w = image_w * s;
    const double h = image_h * s;
    const double x0 = rect.x() + (rect.width() - w) / 2;
    const double y0 = rect.y() + (rect.height() - h) / 2;
    // image row 0 is at v = 1: that goes to the top edge of the displayed rectangle
    const fz_matrix to_display = fz_make_matrix(float(w), 0, 0, float(-h), float(x0), float(y0 + h));
    // page_ctm goes from PDF user space to the display, so its inverse leads back. fz_concat
    // applies its left argument first: unit square to display, then display to user space.
    return fz_concat(to_display, fz_invert_matrix(page_ctm));
}

// A name for a new entry of the XObject dictionary that no entry uses yet.
std::string free_xobject_name(fz_context* ctx, pdf_obj* xobjects)
{
    // Tries TfOverlay0, TfOverlay1 and so on. A second image on the same page finds the first name
    // taken and gets the next one; the loop ends because the dictionary is finite.
    for (int i = 0;; ++i) {
        std::string name = "TfOverlay" + std::to_string(i);
        const char* cname = name.c_str();
        pdf_obj* found = nullptr;
        guarded(ctx, [&] { found = pdf_dict_gets(ctx, xobjects, cname); });
        if (!found)
            return name;
    }
}

ObjPtr new_stream(fz_context* ctx, pdf_document* doc, const std::string& text)
{
    fz_buffer* buf = nullptr;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    // MuPDF gets its own copy of the bytes, so text may be destroyed after the call.
    guarded(ctx, [&] { buf = fz_new_buffer_from_copied_data(ctx, data, size); });
    BufferPtr hold(buf, BufferDeleter{ctx});
    pdf_obj* ref = nullptr;
    // The final 0 says that the data is not compressed. The result is a reference to the new
    // object, owned by the returned handle.
    guarded(ctx, [&] { ref = pdf_add_stream(ctx, doc, buf, nullptr, 0); });
    return ObjPtr(ref, ObjDeleter{ctx});
}

// A copy of dict (resolved), or a new empty dictionary when dict is none.
ObjPtr own_dict(fz_context* ctx, pdf_document* doc, pdf_obj* dict)
{
    pdf_obj* copy = nullptr;
    guarded(ctx, [&] {
        // Resolved first, so that the copy is a dictionary that can be edited and not another
        // reference to the shared one.
        pdf_obj* old = pdf_resolve_indirect_chain(ctx, dict);
        copy = pdf_is_dict(ctx, old) ? pdf_deep_copy_obj(ctx, old) : pdf_new_dict(ctx, doc, 1);
    });
    return ObjPtr(copy, ObjDeleter{ctx});
}

} // namespace

void PageOverlay::insert_image(int page_index, const QString& image_path, const QRectF& rect)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        throw EngineError("rettangolo dell'immagine non valido");
    // Indexes start at zero but the message counts from one: index 4 is reported as page 5.
    if (page_index < 0 || page_index >= d->pages)
        throw EngineError("pagina inesistente: " + std::to_string(page_index + 1));
    fz_context* ctx = d->ctx;
    pdf_document* doc = d->doc.get();

    const QByteArray file = native_path(image_path);
    const char* cfile = file.constData();
    fz_image* image = nullptr;
    guarded(ctx, [&] { image = fz_new_image_from_file(ctx, cfile); });
    ImagePtr image_hold(image, ImageDeleter{ctx});
    // image_matrix() divides by both sizes, so zero must be stopped here.
    if (image->w <= 0 || image->h <= 0)
        throw EngineError("immagine vuota");

    pdf_obj* page = nullptr;
    fz_matrix ctm = fz_identity;
    guarded(ctx, [&] {
        // The page object is borrowed from the document, so it gets no owning handle.
        page = pdf_lookup_page_obj(ctx, doc, page_index);
        fz_rect media;
        pdf_page_obj_transform(ctx, page, &media, &ctm);
    });
    const fz_matrix m = image_matrix(rect, image->w, image->h, ctm);

    pdf_obj* image_ref = nullptr;
    guarded(ctx, [&] { image_ref = pdf_add_image(ctx, doc, image); });
    ObjPtr image_ref_hold(image_ref, ObjDeleter{ctx});

    // inherited or shared resources stay as they are: this page gets its own copy
    pdf_obj* old_resources = nullptr;
    guarded(ctx, [&] { old_resources = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)); });
    ObjPtr resources = own_dict(ctx, doc, old_resources);
    pdf_obj* old_xobjects = nullptr;
    pdf_obj* res = resources.get();
    guarded(ctx, [&] { old_xobjects = pdf_dict_get(ctx, res, PDF_NAME(XObject)); });
    // The copied resources may still hold a reference to an XObject dictionary used by other
    // pages, so that one is copied as well before an entry is added.
    ObjPtr xobjects = own_dict(ctx, doc, old_xobjects);
    const std::string name = free_xobject_name(ctx, xobjects.get());
    const char* cname = name.c_str();

    // q <existing content> Q <image>: the page's content cannot leave a cm in force
    const std::string tail = "\nQ\nq " + pdf_number(m.a) + " " + pdf_number(m.b) + " " + pdf_number(m.c) + " "
                             + pdf_number(m.d) + " " + pdf_number(m.e) + " " + pdf_number(m.f) + " cm /" + name
                             + " Do Q\n";
    // This opens the q that the tail's first Q closes. The newline at the start of the tail keeps
    // that Q apart from the last token of the page's own content.
    ObjPtr head_stream = new_stream(ctx, doc, "q\n");
    ObjPtr tail_stream = new_stream(ctx, doc, tail);
    pdf_obj* head_ref = head_stream.get();
    pdf_obj* tail_ref = tail_stream.get();

    pdf_obj* contents = nullptr;
    guarded(ctx, [&] { contents = pdf_new_array(ctx, doc, 3); });
    ObjPtr contents_hold(contents, ObjDeleter{ctx});
    pdf_obj* xobj = xobjects.get();

    // All the parts exist by now, and the page itself changes only in this block. A failure
    // further up leaves the page as it was, though objects already added stay in the document.
    guarded(ctx, [&] {
        pdf_dict_puts(ctx, xobj, cname, image_ref);
        pdf_dict_put(ctx, res, PDF_NAME(XObject), xobj);
        pdf_dict_put(ctx, page, PDF_NAME(Resources), res);

        pdf_obj* old = pdf_dict_get(ctx, page, PDF_NAME(Contents));
        pdf_array_push(ctx, contents, head_ref);
        // Contents may be an array or a single stream. [A B] becomes [head A B tail], a lone A
        // becomes [head A tail], and a page without content gets [head tail].
        if (pdf_is_array(ctx, old)) {
            const int n = pdf_array_len(ctx, old);
            for (int i = 0; i < n; ++i)
                pdf_array_push(ctx, contents, pdf_array_get(ctx, old, i));
        } else if (pdf_is_stream(ctx, old)) {
            pdf_array_push(ctx, contents, old);
        }
        pdf_array_push(ctx, contents, tail_ref);
        pdf_dict_put(ctx, page, PDF_NAME(Contents), contents);
    });
}

void PageOverlay::save(const QString& path)
{
    save_document(d->ctx, d->doc.get(), path);
}
