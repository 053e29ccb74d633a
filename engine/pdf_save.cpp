#include "engine/pdf_save.h"
#include "engine/atomic_file.h"
#include "engine/pdf_dedupe.h"

#include <cstring>

namespace engine {

void save_document(fz_context* ctx, pdf_document* doc, const QString& path, const SaveSettings& settings)
{
    pdf_write_options opts = pdf_default_write_options;
    // Duplicates are merged here in linear time; the writer's own levels 3 and 4 compare
    // every object with every other and take minutes on long documents. Level 2 then drops
    // what nothing refers to any more and compacts the cross-reference table.
    opts.do_garbage = 2;
    opts.do_compress = 1;
    opts.do_compress_images = 1;
    opts.do_compress_fonts = 1;
    opts.do_clean = settings.clean_content ? 1 : 0;
    // "keep" on an authenticated encrypted document writes a corrupt file: always explicit
    opts.do_encrypt = settings.encrypt_aes256 ? PDF_ENCRYPT_AES_256 : PDF_ENCRYPT_NONE;
    if (settings.encrypt_aes256) {
        opts.permissions = settings.permissions;
        const QByteArray upw = settings.user_password.toUtf8();
        const QByteArray opw = settings.owner_password.toUtf8();
        if (upw.size() >= int(sizeof opts.upwd_utf8) || opw.size() >= int(sizeof opts.opwd_utf8))
            throw EngineError("password troppo lunga (massimo 127 byte)");
        std::memcpy(opts.upwd_utf8, upw.constData(), upw.size() + 1);
        std::memcpy(opts.opwd_utf8, opw.constData(), opw.size() + 1);
    }
    merge_duplicate_objects(ctx, doc);
    AtomicTarget target(path);
    const QByteArray tmp = native_path(target.temp_path());
    const char* ctmp = tmp.constData();
    guarded(ctx, [&] { pdf_save_document(ctx, doc, ctmp, &opts); });
    target.commit();
}

} // namespace engine
