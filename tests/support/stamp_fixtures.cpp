#include "support/stamp_fixtures.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <QFile>
#include <stdexcept>

void make_shared_resources_pdf(const QString& path)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    pdf_document* doc = nullptr;
    fz_buffer* buf = nullptr;
    fz_pixmap* pix = nullptr;
    fz_image* img = nullptr;
    fz_font* helv = nullptr;
    fz_var(doc);
    fz_var(buf);
    fz_var(pix);
    fz_var(img);
    fz_var(helv);
    const QByteArray file = QFile::encodeName(path);
    bool failed = false;
    fz_try(ctx) {
        doc = pdf_create_document(ctx);
        helv = fz_new_base14_font(ctx, "Helvetica");
        pdf_obj* font = pdf_add_simple_font(ctx, doc, helv, PDF_SIMPLE_ENCODING_LATIN);
        pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), 8, 8, nullptr, 0);
        fz_clear_pixmap_with_value(ctx, pix, 0xc0);
        img = fz_new_image_from_pixmap(ctx, pix, nullptr);
        pdf_obj* im = pdf_add_image(ctx, doc, img);
        pdf_obj* res = pdf_new_dict(ctx, doc, 2);
        pdf_dict_puts(ctx, pdf_dict_put_dict(ctx, res, PDF_NAME(Font), 1), "F1", font);
        pdf_dict_puts(ctx, pdf_dict_put_dict(ctx, res, PDF_NAME(XObject), 1), "TfOverlay0", im);
        pdf_obj* shared = pdf_add_object(ctx, doc, res);
        const char* first = "2 0 0 2 0 0 cm BT /F1 6 Tf 36 380 Td (Pagina con cm) Tj ET\n";
        const char* second = "BT /F1 12 Tf 72 770 Td (Seconda pagina) Tj ET\n";
        const char* contents[] = {first, second};
        for (const char* c : contents) {
            buf = fz_new_buffer_from_copied_data(ctx, (const unsigned char*)c, strlen(c));
            pdf_obj* page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, 595.28f, 841.89f), 0, shared, buf);
            pdf_insert_page(ctx, doc, -1, page);
            pdf_drop_obj(ctx, page);
            fz_drop_buffer(ctx, buf);
            buf = nullptr;
        }
        pdf_drop_obj(ctx, shared);
        pdf_drop_obj(ctx, res);
        pdf_drop_obj(ctx, im);
        pdf_drop_obj(ctx, font);
        pdf_write_options opts = pdf_default_write_options;
        opts.do_encrypt = PDF_ENCRYPT_NONE;
        pdf_save_document(ctx, doc, file.constData(), &opts);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, buf);
        fz_drop_image(ctx, img);
        fz_drop_pixmap(ctx, pix);
        fz_drop_font(ctx, helv);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        failed = true;
    }
    fz_drop_context(ctx);
    if (failed)
        throw std::runtime_error("fixture PDF could not be written: " + path.toStdString());
}

bool is_ink(QRgb p, int threshold)
{
    return qRed(p) < threshold && qGreen(p) < threshold && qBlue(p) < threshold;
}
