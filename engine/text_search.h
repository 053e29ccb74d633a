// Which pages of an open document contain a term, as MuPDF's own page search finds it
// (its default matching: letter case ignored, runs of white space folded).
#pragma once

#include "engine/pdf_document.h"

#include <QString>
#include <vector>

// Zero-based indexes of the pages of doc whose extracted text contains term, ascending.
// Throws EngineError when a page cannot be read. Same thread rules as doc.
std::vector<int> pages_containing(const PdfDocument& doc, const QString& term);
