// A PDF opened for display and reading: page sizes, rendering, text.
// Every function may throw EngineError (PasswordRequired from open). One thread at a time
// may use a PdfDocument; each has its own engine context, so separate documents may be
// used from separate threads.
#pragma once

#include "engine/engine_error.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

// One text line of a page: its text and its box in pixels of the page rendered at a zoom.
struct TextLine {
    QString text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A page drawn for the viewer: its pixels and its text lines at the same zoom.
struct RenderedPage {
    QImage image;
    std::vector<TextLine> lines;
};

class PdfDocument {
public:
    // Opens path; password may be empty. Throws PasswordRequired when the document needs a
    // password that was not given or does not authenticate, EngineError for anything else
    // (a document without pages is unreadable).
    static std::unique_ptr<PdfDocument> open(const QString& path, const QString& password = {});
    ~PdfDocument();

    int page_count() const;
    // Page size in points as displayed (after /Rotate, CropBox applied).
    QSizeF page_size(int index) const;
    // Pixel size of render(index, zoom), computed without rendering.
    QSize render_size(int index, double zoom) const;
    // Every page's size is read on the first question about a page after the first one;
    // sizes_known() says whether that happened, load_sizes() makes it happen now.
    bool sizes_known() const;
    void load_sizes() const;
    // The page scaled by zoom, RGB without alpha on white, annotations included.
    QImage render(int index, double zoom) const;
    // render() and text_lines() together, interpreting the page once; a failure to read the
    // text gives the picture with no lines.
    RenderedPage render_with_text(int index, double zoom) const;
    // The page's text lines with boxes scaled by zoom; stops quietly at a failure and
    // gives what it gathered.
    std::vector<TextLine> text_lines(int index, double zoom) const;
    // True when the file is encrypted (whether or not a password was needed).
    bool is_encrypted() const;
    QString path() const;

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    PdfDocument();
    std::unique_ptr<Impl> d;
};
