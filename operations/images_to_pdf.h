// Images to PDF: image files become the pages of a new PDF, one image per page, each page
// the image's size in pixels taken as points, the image stored as JPEG (quality 75).
// UI-free; called on any one thread at a time.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

struct ImagesToPdfOptions {
    QStringList images; // in page order
    QString output;
};

struct ImagesToPdfResult {
    int pages = 0;
};

// Reads path with Qt's image reader as 8-bit RGB without alpha: alpha is dropped without
// blending (a transparent pixel keeps its stored colour), palettes are expanded, grey goes
// to the three channels, only the first frame of a multi-frame file is read and orientation
// metadata is ignored. Throws std::runtime_error with the reader's message.
QImage read_image_rgb(const QString& path);

// Reads and encodes every image before writing anything, then writes the PDF atomically
// (title: the output's name without its extension; dates: now). progress(done, total)
// counts images read. Throws with the failing file's name and the reason; on failure no
// output is written and an existing file at output stays as it was.
ImagesToPdfResult images_to_pdf(const ImagesToPdfOptions& options,
                                const std::function<void(int, int)>& progress = {});
