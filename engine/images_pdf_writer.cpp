/*
 * Builds the whole PDF in memory, page by page, adds the information dictionary and only then
 * saves it, so a bad image stops the work before path is touched. The MuPDF calls that build it
 * run in guarded lambdas that use raw pointers. Strings and other C++ objects are prepared outside
 * them, because MuPDF reports errors with longjmp, which skips destructors.
 */
#include "engine/images_pdf_writer.h"
#include "engine/mupdf_support.h"
#include "engine/pdf_save.h"

#include <string>

namespace engine {

void write_jpeg_pages_pdf(const std::vector<JpegPage>& pages, const QString& path, const QString& title,
                          const QDateTime& now)
{
    if (pages.empty())
        throw EngineError("nessuna immagine da convertire");
    Context ctx;
    pdf_document* raw = nullptr;
    guarded(ctx, [&] { raw = pdf_create_document(ctx); });
    // Declared after ctx, so the document is dropped while its context still exists.
    PdfDocPtr doc(raw, PdfDocDeleter{ctx});
    pdf_document* d = doc.get();

    for (const JpegPage& page : pages) {
        const std::string w = pdf_number(page.width);
        const std::string h = pdf_number(page.height);
        // PDF draws an image into a 1 x 1 unit square, so the matrix scales it to the page, for
        // example 800 by 600 points. q and Q keep the scaling local.
        const std::string content = "q\n" + w + " 0 0 " + h + " 0 0 cm\n/Im0 Do\nQ\n";
        const char* ccontent = content.c_str();
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(page.jpeg.constData());
        const size_t size = size_t(page.jpeg.size());
        const fz_rect box = fz_make_rect(0, 0, float(page.width), float(page.height));

        fz_buffer* jpeg = nullptr;
        fz_image* image = nullptr;
        fz_buffer* contents = nullptr;
        pdf_obj* resources = nullptr;
        pdf_obj* page_obj = nullptr;
        bool size_ok = true;
        // fz_var keeps these pointers valid in fz_always after a longjmp; otherwise a value
        // assigned inside fz_try could be lost and its object leaked.
        fz_var(jpeg);
        fz_var(image);
        fz_var(contents);
        fz_var(resources);
        fz_var(page_obj);
        // one page: image object, resources, content stream, page object
        guarded(ctx, [&] {
            fz_try(ctx) {
                // The buffer borrows the JPEG bytes without copying, so pages must stay unchanged
                // until the document is saved.
                jpeg = fz_new_buffer_from_shared_data(ctx, bytes, size);
                image = fz_new_image_from_buffer(ctx, jpeg);
                // Compares the size read from the JPEG itself with the caller's. A mismatch only
                // sets a flag, because a C++ exception thrown inside fz_try would skip its
                // cleanup; the throw comes after guarded returns.
                size_ok = image->w == page.width && image->h == page.height;
                if (size_ok) {
                    pdf_obj* image_ref = pdf_add_image(ctx, d, image);
                    resources = pdf_new_dict(ctx, d, 1);
                    pdf_obj* xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
                    // The call takes over the reference to image_ref, which is why fz_always does
                    // not drop it. xobjects is borrowed from resources and is not dropped either.
                    pdf_dict_puts_drop(ctx, xobjects, "Im0", image_ref);
                    contents = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(ccontent),
                                                              strlen(ccontent));
                    page_obj = pdf_add_page(ctx, d, box, 0, resources, contents);
                    // Position -1 appends, which keeps the pages in the order of the vector.
                    pdf_insert_page(ctx, d, -1, page_obj);
                }
            }
            fz_always(ctx) {
                // The drop functions accept null, so this cleanup fits a failure at any step
                // above.
                pdf_drop_obj(ctx, page_obj);
                pdf_drop_obj(ctx, resources);
                fz_drop_buffer(ctx, contents);
                fz_drop_image(ctx, image);
                fz_drop_buffer(ctx, jpeg);
            }
            fz_catch(ctx) {
                fz_rethrow(ctx);
            }
        });
        if (!size_ok)
            throw EngineError("l'immagine JPEG non ha le dimensioni attese");
    }

    const QByteArray title_utf8 = title.toUtf8();
    const char* ctitle = title_utf8.constData();
    const int64_t stamp = now.toSecsSinceEpoch();
    guarded(ctx, [&] {
        pdf_obj* info = pdf_add_new_dict(ctx, d, 3);
        fz_try(ctx) {
            pdf_dict_put_text_string(ctx, info, PDF_NAME(Title), ctitle);
            pdf_dict_put_date(ctx, info, PDF_NAME(CreationDate), stamp);
            pdf_dict_put_date(ctx, info, PDF_NAME(ModDate), stamp);
            // The trailer takes its own reference to info, so the one held here is still dropped
            // below.
            pdf_dict_put(ctx, pdf_trailer(ctx, d), PDF_NAME(Info), info);
        }
        fz_always(ctx) {
            pdf_drop_obj(ctx, info);
        }
        fz_catch(ctx) {
            fz_rethrow(ctx);
        }
    });
    save_document(ctx, d, path);
}

} // namespace engine
