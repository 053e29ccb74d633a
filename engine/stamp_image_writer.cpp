/*
 * Draws an image file over one PDF page by editing the page's objects, leaving the existing
 * content streams as they are. The rectangle becomes one matrix, from the image's unit square
 * through displayed coordinates to the page's user space, and that matrix is written as text into
 * a small content stream. The image is registered under an unused name in the page's own copy of
 * its resources, and Contents becomes an array with the old streams between a save and a restore.
 * The changes are made in memory and the target is written by the last call, so an earlier throw
 * leaves it untouched.
 */
#include "engine/stamp_image_writer.h"
#include "engine/mupdf_support.h"
#include "engine/pdf_save.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {

// The unit square of an image, fitted into rect (display space, y down) keeping the image's
// proportions and centred, mapped into the page's PDF user space.
fz_matrix image_matrix(const QRectF& rect, int image_w, int image_h, fz_matrix page_ctm)
{
    // The smaller ratio wins, so neither side sticks out of the rectangle. A 200 x 100 image in a
    // 100 x 100 rect gets s = 0.5, w = 100 and h = 50, so x0 is rect.x() and y0 is rect.y() + 25.
    const double s = std::min(rect.width() / image_w, rect.height() / image_h);
    const double w = image_w * s;
    const double h = image_h * s;
    const double x0 = rect.x() + (rect.width() - w) / 2;
    const double y0 = rect.y() + (rect.height() - h) / 2;
    // image row 0 is at v = 1: that goes to the top edge of the displayed rectangle
    const fz_matrix to_display = fz_make_matrix(float(w), 0, 0, float(-h), float(x0), float(y0 + h));
    // fz_concat applies its left matrix first: unit square to display, then display back to user
    // space through the inverse page transform.
    return fz_concat(to_display, fz_invert_matrix(page_ctm));
}

} // namespace

void insert_image_over_page(const QString& source, int page_index, const QString& image_path, const QRectF& rect,
                            const QString& target)
{
    // Negated comparisons, so that a NaN size is refused along with zero and negative ones.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        throw EngineError("rettangolo dell'immagine non valido");
    Context ctx;
    PdfDocPtr doc = open_pdf(ctx, source);
    pdf_document* d = doc.get();
    int needs = 0;
    int count = 0;
    guarded(ctx, [&] {
        needs = pdf_needs_password(ctx, d);
        count = pdf_count_pages(ctx, d);
    });
    // opened without its password: nothing may be written from it
    if (needs)
        throw EngineError("il documento richiede una password di apertura");
    // The index is zero-based but the message counts from one: index 5 of a five-page file is
    // reported as page 6.
    if (page_index < 0 || page_index >= count)
        throw EngineError("pagina inesistente: " + std::to_string(page_index + 1));

    const QByteArray file = native_path(image_path);
    const char* cfile = file.constData();
    fz_image* img = nullptr;
    guarded(ctx, [&] { img = fz_new_image_from_file(ctx, cfile); });
    // Takes ownership at once, so the throw below and later ones release the image; img stays a
    // borrowed pointer.
    ImagePtr image(img, ImageDeleter{ctx});
    if (img->w <= 0 || img->h <= 0)
        throw EngineError("immagine vuota");

    // the page transform first: the content stream needs the matrix before it is built
    fz_matrix ctm = fz_identity;
    guarded(ctx, [&] {
        pdf_obj* page = pdf_lookup_page_obj(ctx, d, page_index);
        fz_rect media;
        pdf_page_obj_transform(ctx, page, &media, &ctm);
    });
    const fz_matrix m = image_matrix(rect, img->w, img->h, ctm);

    // a name not yet used among the page's image resources
    std::string name;
    // Tries TfOverlay0, TfOverlay1 and so on, so a page that already carries TfOverlay0 gets
    // TfOverlay1. Inherited resources are searched too, because the copy made below starts from
    // them. A missing Resources or XObject dictionary gives no hit and ends the search.
    for (int k = 0;; ++k) {
        name = "TfOverlay" + std::to_string(k);
        const char* cname = name.c_str();
        int taken = 0;
        guarded(ctx, [&] {
            pdf_obj* page = pdf_lookup_page_obj(ctx, d, page_index);
            pdf_obj* res = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
            taken = pdf_dict_gets(ctx, pdf_dict_get(ctx, res, PDF_NAME(XObject)), cname) != nullptr;
        });
        if (!taken)
            break;
    }
    // The first Q closes the q of the leading stream; the second q/Q pair confines the cm to the
    // image. Do paints an image over the unit square, so the matrix carries its whole size and
    // position.
    const std::string suffix = "\nQ\nq " + pdf_number(m.a) + " " + pdf_number(m.b) + " " + pdf_number(m.c) + " "
                               + pdf_number(m.d) + " " + pdf_number(m.e) + " " + pdf_number(m.f) + " cm /" + name
                               + " Do Q\n";
    // MuPDF raises errors with longjmp, which skips C++ destructors, so the strings are built out
    // here and the lambda below sees only plain pointers into them.
    const char* csuffix = suffix.c_str();
    const size_t suffix_len = suffix.size();
    const char* cname = name.c_str();

    guarded(ctx, [&] {
        pdf_obj* page = pdf_lookup_page_obj(ctx, d, page_index);
        pdf_obj* image_ref = nullptr;
        pdf_obj* res = nullptr;
        pdf_obj* xobjects = nullptr;
        pdf_obj* contents = nullptr;
        fz_buffer* buf = nullptr;
        pdf_obj* before = nullptr;
        pdf_obj* after = nullptr;
        // fz_var keeps the compiler from holding these locals where a longjmp would lose them, so
        // the cleanup sees the pointers last assigned.
        fz_var(image_ref);
        fz_var(res);
        fz_var(xobjects);
        fz_var(contents);
        fz_var(buf);
        fz_var(before);
        fz_var(after);
        fz_try(ctx) {
            image_ref = pdf_add_image(ctx, d, img);

            // inherited or shared resources stay as they are: this page gets its own copy
            pdf_obj* old_res = pdf_resolve_indirect_chain(
                ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)));
            res = pdf_is_dict(ctx, old_res) ? pdf_deep_copy_obj(ctx, old_res) : pdf_new_dict(ctx, d, 1);
            // The deep copy stops at indirect references, so an XObject dictionary held by
            // reference would still be the shared one. Resolving and copying it as well keeps the
            // new name out of other pages.
            pdf_obj* old_x = pdf_resolve_indirect_chain(ctx, pdf_dict_get(ctx, res, PDF_NAME(XObject)));
            xobjects = pdf_is_dict(ctx, old_x) ? pdf_deep_copy_obj(ctx, old_x) : pdf_new_dict(ctx, d, 1);
            pdf_dict_puts(ctx, xobjects, cname, image_ref);
            pdf_dict_put(ctx, res, PDF_NAME(XObject), xobjects);
            pdf_dict_put(ctx, page, PDF_NAME(Resources), res);

            // q <existing content> Q <image>: the page's content cannot leave a cm in force
            buf = fz_new_buffer_from_copied_data(ctx, (const unsigned char*)"q\n", 2);
            before = pdf_add_stream(ctx, d, buf, nullptr, 0);
            fz_drop_buffer(ctx, buf);
            // Nulled before the next allocation: if that throws, the cleanup must not drop the
            // released buffer a second time.
            buf = nullptr;
            buf = fz_new_buffer_from_copied_data(ctx, (const unsigned char*)csuffix, suffix_len);
            after = pdf_add_stream(ctx, d, buf, nullptr, 0);

            // Contents may be an array, a single reference or absent. [A B] becomes [before A B
            // after], S becomes [before S after], and an empty page gets [before after]. An old
            // array is read but not changed, so another page using it keeps its content.
            pdf_obj* old_contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
            contents = pdf_new_array(ctx, d, 3);
            pdf_array_push(ctx, contents, before);
            if (pdf_is_array(ctx, old_contents)) {
                const int n = pdf_array_len(ctx, old_contents);
                for (int i = 0; i < n; ++i)
                    pdf_array_push(ctx, contents, pdf_array_get(ctx, old_contents, i));
            } else if (old_contents) {
                pdf_array_push(ctx, contents, old_contents);
            }
            pdf_array_push(ctx, contents, after);
            pdf_dict_put(ctx, page, PDF_NAME(Contents), contents);
        }
        fz_always(ctx) {
            // Reached on success and on failure. The pushes and puts took references of their own,
            // so only the local ones are given up here; dropping a null pointer does nothing.
            fz_drop_buffer(ctx, buf);
            pdf_drop_obj(ctx, before);
            pdf_drop_obj(ctx, after);
            pdf_drop_obj(ctx, contents);
            pdf_drop_obj(ctx, xobjects);
            pdf_drop_obj(ctx, res);
            pdf_drop_obj(ctx, image_ref);
        }
        fz_catch(ctx) {
            fz_rethrow(ctx);
        }
    });

    save_document(ctx, d, target);
}
