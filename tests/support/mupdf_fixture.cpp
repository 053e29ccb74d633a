/*
 * Runs MuPDF work in a context of its own and turns MuPDF's longjmp errors into C++ exceptions.
 * Writing, editing and reading share one runner, which creates or opens the document, calls the
 * given function, saves when there is a target and releases everything before it throws. The font,
 * image and page helpers are called from within that function; they drop their temporaries in
 * fz_always and rethrow, so that the error reaches the runner.
 */
#include "support/mupdf_fixture.h"

#include <QFile>
#include <stdexcept>
#include <string>

namespace {

// Runs fn inside fz_try on a new document (open empty) or on the file open, then saves it to
// save_to when that is not empty. Throws std::runtime_error with failure and path.
void run_on_document(const QString& open, const QString& save_to, const pdf_write_options& opts,
                     const std::function<void(fz_context*, pdf_document*)>& fn, const char* failure,
                     const QString& path)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx)
        throw std::runtime_error(failure + path.toStdString());
    pdf_document* doc = nullptr;
    // doc is assigned inside fz_try and read after a possible longjmp; without fz_var its value
    // could be lost and the document leaked.
    fz_var(doc);
    const QByteArray in = QFile::encodeName(open);
    const QByteArray out = QFile::encodeName(save_to);
    pdf_write_options options = opts;
    volatile bool failed = false;
    fz_try(ctx) {
        doc = in.isEmpty() ? pdf_create_document(ctx) : pdf_open_document(ctx, in.constData());
        fn(ctx, doc);
        if (!out.isEmpty())
            pdf_save_document(ctx, doc, out.constData(), &options);
    }
    fz_always(ctx) {
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        // Only noted here: throwing from this block would skip fz_drop_context and leak the
        // context.
        failed = true;
    }
    fz_drop_context(ctx);
    if (failed)
        throw std::runtime_error(failure + path.toStdString());
}

} // namespace

void write_mupdf_fixture(const QString& path, const pdf_write_options& opts,
                         const std::function<void(fz_context*, pdf_document*)>& build)
{
    run_on_document({}, path, opts, build, "fixture PDF could not be written: ", path);
}

void edit_mupdf_fixture(const QString& path, const std::function<void(fz_context*, pdf_document*)>& edit)
{
    pdf_write_options opts = pdf_default_write_options;
    opts.do_encrypt = PDF_ENCRYPT_NONE;
    // The document still reads from path while it is open, so the result goes to a neighbouring
    // file. The swap comes after the runner has closed the document, and an exception leaves the
    // original untouched.
    const QString temp = path + ".edit";
    run_on_document(path, temp, opts, edit, "fixture could not be edited: ", path);
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    QFile::remove(path);
    QFile::rename(temp, path);
}

void read_mupdf_fixture(const QString& path, const std::function<void(fz_context*, pdf_document*)>& read)
{
    run_on_document(path, {}, pdf_default_write_options, read, "cannot read ", path);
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
    // img is still null when the pixmap step fails, and fz_drop_image accepts that; fz_var keeps
    // the value reliable after the jump.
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
        // pdf_add_page only creates the page object; this call links it into the page tree, with
        // -1 meaning after the last page.
        pdf_insert_page(ctx, doc, -1, page);
    }
    fz_always(ctx) {
        // The document keeps the page through its own reference, so the local one is dropped on
        // success as well as on error.
        pdf_drop_obj(ctx, page);
        fz_drop_buffer(ctx, buf);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}
