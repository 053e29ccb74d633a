/*
 * Compresses RGB rows into a JPEG in memory. encode_jpeg_rgb checks the dimensions, turns a
 * failure into an exception and copies the result into a QByteArray, while encode does the libjpeg
 * work and reports failure by its return value. The split exists because libjpeg errors leave
 * encode by longjmp, so the objects with destructors stay in the caller.
 */
#include "engine/jpeg_writer.h"
#include "engine/engine_error.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
#include <jpeglib.h>
}

namespace engine {

namespace {

// libjpeg's default error handler calls exit(); this one jumps back to the encoder.
struct ErrorManager {
    // Must stay the first member: on_error casts the pointer to base back to the whole
    // ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return. The message is formatted before the jump, while
// the failing state is still at hand.
void on_error(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Discards the warnings and traces that the default handler would print to stderr.
void on_message(j_common_ptr, int) {}

// Only C calls and trivially destructible locals between setjmp and the end: a longjmp
// skips destructors.
bool encode(const unsigned char* pixels, int width, int height, int stride, int quality, int dpi,
            unsigned char** out, unsigned long* out_size, char* message)
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    // Fills in all the default handlers, so the replacements must be assigned after it.
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = on_error;
    err.base.emit_message = on_message;
    err.message[0] = 0;
    // Returns 0 when set and 1 when on_error jumps back. It must come before the first call that
    // can fail.
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // With a null buffer and size 0, libjpeg allocates the output itself and enlarges it as
    // needed.
    jpeg_mem_dest(&cinfo, out, out_size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and resets quality and density, so those follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (dpi > 0) {
        cinfo.density_unit = 1; // dots per inch
        cinfo.X_density = UINT16(dpi);
        cinfo.Y_density = UINT16(dpi);
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Stepping by stride skips padding: at width 3 and stride 12, 9 bytes of each row are
        // used. The cast only satisfies the C signature; the pixels are not modified.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + std::size_t(cinfo.next_scanline) * std::size_t(stride));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

QByteArray encode_jpeg_rgb(const unsigned char* pixels, int width, int height, int stride, int quality, int dpi)
{
    // 65500 is libjpeg's own limit for either side.
    if (width <= 0 || height <= 0 || width > 65500 || height > 65500)
        throw EngineError("dimensioni non valide per un'immagine JPEG: " + std::to_string(width) + " x "
                          + std::to_string(height));
    unsigned char* out = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX];
    message[0] = 0;
    const bool ok = encode(pixels, width, height, stride, quality, dpi, &out, &size, message);
    if (!ok) {
        std::free(out);
        throw EngineError(std::string("codifica JPEG non riuscita: ") + message);
    }
    // Copies the data, since the buffer came from malloc and has to be released with free.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

} // namespace engine
