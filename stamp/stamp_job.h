// Writing a stamp into a document without any dialog: the same bitmap, the same rectangle
// and the same engine call the stamp tool uses, for the command line and batch runs.
#pragma once

#include "stamp/stamp_design.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

// Inserts the turned stamp image file png into page page_index of source over its content,
// in rect (points, page as displayed), saving to target. Throws EngineError.
class PdfDocument;

// Opens path without a password for reading the page to stamp; a document that needs one is
// refused with EngineError "il documento richiede una password di apertura".
std::unique_ptr<PdfDocument> open_stamp_source(const QString& path);

void write_stamp_into_pdf(const QString& source, int page_index, const QString& png, const QRectF& rect,
                          const QString& target);

struct StampJob {
    QString source;
    QString target;
    StampDesign design;
    double angle = 0;   // degrees, clockwise on the page as displayed
    int page_index = 0; // zero-based
    // Top-left corner of the stamp's rectangle in points; absent: where the placement dialog
    // first shows the stamp.
    std::optional<QPointF> top_left;
};

// Paints the stamp, turns it, and writes it where the placement dialog would with the stamp
// left at the same place; gives the rectangle written. Throws EngineError or
// std::runtime_error; target is untouched on failure.
QRectF run_stamp_job(const StampJob& job);
