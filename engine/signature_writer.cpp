/*
 * Draws an image file over a page of a PDF by adding an image object and extra content streams,
 * then writes the document out through save_document. A writer comes from open, which loads the
 * document and refuses one that stays locked. load_page must run before insert_image, which throws
 * when no page is loaded. Changes build up in the document held in memory, so several insertions,
 * on one page or on different ones, can go into one save.
 */
#include "engine/signature_writer.h"
#include "engine/mupdf_support.h"
#include "engine/pdf_save.h"

#include <algorithm>
#include <string>

using namespace engine;

// Members are destroyed in reverse order, so the page goes before its document and both before the
// context they were made with. Keep ctx first.
struct SignatureWriter::Impl {
    Context ctx;
    PdfDocPtr doc{nullptr, PdfDocDeleter{nullptr}};
    PagePtr page{nullptr, PageDeleter{nullptr}};
};

SignatureWriter::SignatureWriter() : d(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
SignatureWriter::~SignatureWriter() = default;

std::unique_ptr<SignatureWriter> SignatureWriter::open(const QString& path)
{
    // Plain new, since make_unique cannot reach the private constructor. Holding the writer from
    // the start frees it when a later step throws.
    std::unique_ptr<SignatureWriter> writer(new SignatureWriter);
    fz_context* ctx = writer->d->ctx;
    writer->d->doc = open_pdf(ctx, path);
    pdf_document* doc = writer->d->doc.get();
    // Some protected files let the page tree be read without the password; their content
    // would then be saved undecrypted, so refuse them here. An empty user password is no lock.
    int locked = 0;
    guarded(ctx, [&] { locked = pdf_needs_password(ctx, doc) && !pdf_authenticate_password(ctx, doc, ""); });
    if (locked)
        throw EngineError("documento protetto da password: impossibile leggerlo senza la password di apertura");
    return writer;
}

int SignatureWriter::page_count() const
{
    int n = 0;
    fz_context* ctx = d->ctx;
    pdf_document* doc = d->doc.get();
    guarded(ctx, [&] { n = pdf_count_pages(ctx, doc); });
    return n;
}

void SignatureWriter::load_page(int index)
{
    // Qualified because the member function hides the engine's load_page. When loading throws, the
    // assignment does not happen and the page loaded earlier stays the target.
    d->page = engine::load_page(d->ctx, d->doc.get(), index);
}

namespace {

// A name for a new entry of the XObject dictionary that no entry uses yet.
std::string free_xobject_name(fz_context* ctx, pdf_obj* xobjects)
{
    // With FvSig0 already taken, by an earlier insertion for example, the result is FvSig1.
    // Reusing a taken name would replace that entry, and old content drawing it would show the new
    // image.
    for (int i = 0;; ++i) {
        std::string name = "FvSig" + std::to_string(i);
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
    guarded(ctx, [&] { buf = fz_new_buffer_from_copied_data(ctx, data, size); });
    BufferPtr hold(buf, BufferDeleter{ctx});
    pdf_obj* ref = nullptr;
    // pdf_add_stream gives a reference the caller owns, so it goes into an ObjPtr. The buffer is
    // released by hold whether or not this succeeds.
    guarded(ctx, [&] { ref = pdf_add_stream(ctx, doc, buf, nullptr, 0); });
    return ObjPtr(ref, ObjDeleter{ctx});
}

} // namespace

void SignatureWriter::insert_image(const QString& image_path, const QRectF& rect)
{
    if (!d->page)
        throw EngineError("nessuna pagina caricata");
    fz_context* ctx = d->ctx;
    pdf_document* doc = d->doc.get();
    // A pdf_page begins with its fz_page, so the cast holds for a page loaded from a PDF.
    pdf_page* page = reinterpret_cast<pdf_page*>(d->page.get());
    pdf_obj* page_obj = page->obj;

    const QByteArray file = native_path(image_path);
    const char* cfile = file.constData();
    fz_image* image = nullptr;
    guarded(ctx, [&] { image = fz_new_image_from_file(ctx, cfile); });
    ImagePtr image_hold(image, ImageDeleter{ctx});
    // Both sizes are divisors just below.
    if (image->w <= 0 || image->h <= 0)
        throw EngineError("immagine della firma vuota");

    // fitted inside rect, proportions kept, centred
    const double fit = std::min(rect.width() / image->w, rect.height() / image->h);
    // A 400 by 200 image in a 100 by 100 rect gets fit = min(0.25, 0.5) = 0.25: it is drawn 100 by
    // 50, with 25 points free above and below.
    const double w = image->w * fit;
    const double h = image->h * fit;
    const double x = rect.x() + (rect.width() - w) / 2;
    const double y = rect.y() + (rect.height() - h) / 2;

    // image space (unit square, y up) -> displayed page (y down) -> PDF user space
    fz_rect mediabox;
    fz_matrix ctm;
    guarded(ctx, [&] { pdf_page_transform(ctx, page, &mediabox, &ctm); });
    // With w 100, h 50, x 10 and y 20, the image's bottom-left (0,0) lands on (10,70) and its
    // top-left (0,1) on (10,20).
    const fz_matrix on_display = fz_make_matrix(float(w), 0, 0, float(-h), float(x), float(y + h));
    // fz_concat applies its left matrix first. ctm leads from user space to the displayed page, so
    // its inverse leads back and cancels the page's rotation and origin.
    const fz_matrix m = fz_concat(on_display, fz_invert_matrix(ctm));

    pdf_obj* image_ref = nullptr;
    guarded(ctx, [&] { image_ref = pdf_add_image(ctx, doc, image); });
    ObjPtr image_ref_hold(image_ref, ObjDeleter{ctx});

    // Resources may be inherited or shared with other pages: give this page its own
    // (shallow) copies of the dictionaries that change.
    pdf_obj* resources = nullptr;
    // Flattening comes first because pdf_dict_get looks only in the page's own dictionary and
    // would miss inherited resources.
    guarded(ctx, [&] {
        pdf_flatten_inheritable_page_items(ctx, page_obj);
        pdf_obj* old = pdf_dict_get(ctx, page_obj, PDF_NAME(Resources));
        resources = old ? pdf_copy_dict(ctx, old) : pdf_new_dict(ctx, doc, 2);
    });
    ObjPtr resources_hold(resources, ObjDeleter{ctx});
    pdf_obj* xobjects = nullptr;
    guarded(ctx, [&] {
        pdf_obj* old = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
        xobjects = pdf_is_dict(ctx, old) ? pdf_copy_dict(ctx, old) : pdf_new_dict(ctx, doc, 1);
    });
    ObjPtr xobjects_hold(xobjects, ObjDeleter{ctx});
    const std::string name = free_xobject_name(ctx, xobjects);
    const char* cname = name.c_str();

    // The old content runs inside q ... Q so a transformation it leaves in force cannot
    // move the signature.
    const std::string tail = "Q\nq " + pdf_number(m.a) + " " + pdf_number(m.b) + " " + pdf_number(m.c) + " "
                             + pdf_number(m.d) + " " + pdf_number(m.e) + " " + pdf_number(m.f) + " cm /" + name
                             + " Do Q\n";
    ObjPtr head_stream = new_stream(ctx, doc, "q\n");
    ObjPtr tail_stream = new_stream(ctx, doc, tail);
    pdf_obj* head_ref = head_stream.get();
    pdf_obj* tail_ref = tail_stream.get();

    pdf_obj* contents = nullptr;
    guarded(ctx, [&] { contents = pdf_new_array(ctx, doc, 3); });
    ObjPtr contents_hold(contents, ObjDeleter{ctx});

    // The puts and pushes take their own references, so the holders above still release theirs.
    // Contents [A, B] becomes [head, A, B, tail] in a new array, leaving the old one unchanged for
    // any other page that uses it; a page without contents gets [head, tail].
    guarded(ctx, [&] {
        pdf_dict_puts(ctx, xobjects, cname, image_ref);
        pdf_dict_put(ctx, resources, PDF_NAME(XObject), xobjects);
        pdf_dict_put(ctx, page_obj, PDF_NAME(Resources), resources);

        pdf_obj* old = pdf_dict_get(ctx, page_obj, PDF_NAME(Contents));
        pdf_array_push(ctx, contents, head_ref);
        if (pdf_is_array(ctx, old)) {
            const int n = pdf_array_len(ctx, old);
            for (int i = 0; i < n; ++i)
                pdf_array_push(ctx, contents, pdf_array_get(ctx, old, i));
        } else if (pdf_is_stream(ctx, old)) {
            pdf_array_push(ctx, contents, old);
        }
        pdf_array_push(ctx, contents, tail_ref);
        pdf_dict_put(ctx, page_obj, PDF_NAME(Contents), contents);
    });
}

void SignatureWriter::save(const QString& path)
{
    // Default settings mean the output is written without encryption, even when the source opened
    // with an empty user password.
    save_document(d->ctx, d->doc.get(), path);
}
