// Writes a PDF whose pages are JPEG images, one per page, each page the image's size in
// pixels taken as points. The JPEG bytes are stored as they are (/DCTDecode).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace engine {

struct JpegPage {
    QByteArray jpeg; // a baseline RGB JPEG
    int width = 0;   // pixels
    int height = 0;
};

// Writes the pages to path atomically, with /Title title and creation and modification
// dates written as now. Throws EngineError with MuPDF's message; on failure nothing is
// left at path. Any thread may call it (it makes its own engine context).
void write_jpeg_pages_pdf(const std::vector<JpegPage>& pages, const QString& path, const QString& title,
                          const QDateTime& now);

} // namespace engine
