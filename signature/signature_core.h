// The signature tool without its dialogs: open the working copy at a page, write a
// signature image into a rectangle of that page and save the result to a new file; and
// the typed signature as the placement dialog writes it. Throws EngineError (the engine's
// message) on every engine failure. Needs a QGuiApplication for the typed signature.
#pragma once

#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

class PageOverlay;

class PageSigner {
public:
    // Opens pdf_path without a password and picks the page page_number (1-based) points at,
    // held inside the document. Throws EngineError when the engine cannot open the file, it
    // has no pages, or it needs an opening password.
    PageSigner(const QString& pdf_path, int page_number);
    ~PageSigner();

    int page_index() const { return index_; }
    // Inserts image_path into rect (points from the displayed page's top-left corner) over
    // the page's content, proportions kept, and saves the document atomically to output.
    void sign(const QString& image_path, const QRectF& rect, const QString& output);

private:
    std::unique_ptr<PageOverlay> overlay_;
    int index_ = 0;
};

// A signature image file and the size it is written at, in points.
struct SignatureFile {
    QString path;
    double width = 0;
    double height = 0;
};

// The typed signature exactly as the placement dialog exports it for a page page_width
// points wide: render_signature_pixmap(text, stroke) scaled to the preview width of width
// points, written as an owner-only PNG. Absent when the text is blank or the PNG cannot be
// written; throws std::runtime_error when the temporary file cannot be created.
std::optional<SignatureFile> typed_signature_file(const QString& text, int stroke, double width,
                                                  double page_width);
