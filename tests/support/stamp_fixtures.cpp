/*
 * Builds a two-page PDF around one shared resources object, and tells dark pixels from light ones.
 */
#include "support/stamp_fixtures.h"
#include "support/mupdf_fixture.h"

#include <cstring>

void make_shared_resources_pdf(const QString& path)
{
    pdf_write_options opts = pdf_default_write_options;
    opts.do_encrypt = PDF_ENCRYPT_NONE;
    write_mupdf_fixture(path, opts, [](fz_context* ctx, pdf_document* doc) {
        pdf_obj* font = add_base14_font(ctx, doc, "Helvetica");
        pdf_obj* im = add_grey_image(ctx, doc, 8, 0xc0);
        pdf_obj* res = pdf_new_dict(ctx, doc, 2);
        pdf_dict_puts(ctx, pdf_dict_put_dict(ctx, res, PDF_NAME(Font), 1), "F1", font);
        pdf_dict_puts(ctx, pdf_dict_put_dict(ctx, res, PDF_NAME(XObject), 1), "TfOverlay0", im);
        // Making the dictionary an indirect object gives both pages the same reference, so
        // changing it for one page changes the other too.
        pdf_obj* shared = pdf_add_object(ctx, doc, res);
        // Everything is doubled by the matrix: 6 pt text at 36, 380 appears as 12 pt text at 72,
        // 760.
        const char* first = "2 0 0 2 0 0 cm BT /F1 6 Tf 36 380 Td (Pagina con cm) Tj ET\n";
        const char* second = "BT /F1 12 Tf 72 770 Td (Seconda pagina) Tj ET\n";
        for (const char* c : {first, second})
            append_page(ctx, doc, fz_make_rect(0, 0, 595.28f, 841.89f), 0, shared, c, strlen(c));
        // The document holds its own references, so these drops release only the local ones.
        pdf_drop_obj(ctx, shared);
        pdf_drop_obj(ctx, res);
        pdf_drop_obj(ctx, im);
        pdf_drop_obj(ctx, font);
    });
}

bool is_ink(QRgb p, int threshold)
{
    return qRed(p) < threshold && qGreen(p) < threshold && qBlue(p) < threshold;
}
