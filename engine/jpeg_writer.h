// JPEG encoding of 8-bit RGB pixels with libjpeg. MuPDF 1.21 writes no JPEG, so the tools
// that produce JPEG data (images to PDF, pages to images) share this encoder.
// Reentrant: any thread may call it, each call uses its own encoder state.
#pragma once

#include <QByteArray>

namespace engine {

// Encodes width x height RGB pixels (3 bytes each, rows stride bytes apart) at quality
// 1..100 with libjpeg's standard settings (JFIF, 4:2:0). dpi > 0 is recorded as the
// JFIF density. Throws EngineError with libjpeg's message.
QByteArray encode_jpeg_rgb(const unsigned char* pixels, int width, int height, int stride, int quality,
                           int dpi = 0);

} // namespace engine
