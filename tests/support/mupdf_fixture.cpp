#include "support/mupdf_fixture.h"

#include <QFile>
#include <stdexcept>
#include <string>

void write_mupdf_fixture(const QString& path, const pdf_write_options& opts,
                         const std::function<void(fz_context*, pdf_document*)>& build)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx)
        throw std::runtime_error("fixture PDF could not be written: " + path.toStdString());
    pdf_document* doc = nullptr;
    fz_var(doc);
    const QByteArray file = QFile::encodeName(path);
    pdf_write_options options = opts;
    volatile bool failed = false;
    fz_try(ctx) {
        doc = pdf_create_document(ctx);
        build(ctx, doc);
        pdf_save_document(ctx, doc, file.constData(), &options);
    }
    fz_always(ctx) {
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        failed = true;
    }
    fz_drop_context(ctx);
    if (failed)
        throw std::runtime_error("fixture PDF could not be written: " + path.toStdString());
}

pdf_obj* add_base14_font(fz_context* ctx, pdf_document* doc, const char* name)
{
    fz_font* font = fz_new_base14_font(ctx, name);
    pdf_obj* ref = nullptr;
    fz_try(ctx) {
        ref = pdf_add_simple_font(ctx, doc, font, PDF_SIMPLE_ENCODING_LATIN);
    }
    fz_always(ctx) {
        fz_drop_font(ctx, font);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return ref;
}

pdf_obj* add_grey_image(fz_context* ctx, pdf_document* doc, int size, int value)
{
    fz_pixmap* pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), size, size, nullptr, 0);
    fz_image* img = nullptr;
    pdf_obj* ref = nullptr;
    fz_var(img);
    fz_try(ctx) {
        fz_clear_pixmap_with_value(ctx, pix, value);
        img = fz_new_image_from_pixmap(ctx, pix, nullptr);
        ref = pdf_add_image(ctx, doc, img);
    }
    fz_always(ctx) {
        fz_drop_image(ctx, img);
        fz_drop_pixmap(ctx, pix);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return ref;
}

void append_page(fz_context* ctx, pdf_document* doc, fz_rect box, int rotate, pdf_obj* resources,
                 const char* content, size_t size)
{
    fz_buffer* buf = fz_new_buffer_from_copied_data(ctx, (const unsigned char*)content, size);
    pdf_obj* page = nullptr;
    fz_var(page);
    fz_try(ctx) {
        page = pdf_add_page(ctx, doc, box, rotate, resources, buf);
        pdf_insert_page(ctx, doc, -1, page);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, page);
        fz_drop_buffer(ctx, buf);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}
