// The MuPDF side shared by the fixture writers: a new document built inside fz_try and saved,
// and the fonts, images and pages the builders put in it.
#pragma once

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <QString>
#include <cstddef>
#include <functional>

// Creates a document, runs build on it inside fz_try and saves it to path with opts. build may
// only make MuPDF calls with trivially destructible locals: an error longjmps out of it.
// Throws std::runtime_error naming path when MuPDF fails.
void write_mupdf_fixture(const QString& path, const pdf_write_options& opts,
                         const std::function<void(fz_context*, pdf_document*)>& build);

// Opens path, runs edit on it inside fz_try and saves it in place, unencrypted.
void edit_mupdf_fixture(const QString& path, const std::function<void(fz_context*, pdf_document*)>& edit);
// Opens path and runs read on it inside fz_try; nothing is saved.
void read_mupdf_fixture(const QString& path, const std::function<void(fz_context*, pdf_document*)>& read);

// For build: a base-14 font (e.g. "Helvetica") added as a simple Latin font. The caller drops
// the reference.
pdf_obj* add_base14_font(fz_context* ctx, pdf_document* doc, const char* name);
// For build: a size x size RGB image of one grey value. The caller drops the reference.
pdf_obj* add_grey_image(fz_context* ctx, pdf_document* doc, int size, int value);
// For build: a page with these resources and content stream, added at the end.
void append_page(fz_context* ctx, pdf_document* doc, fz_rect box, int rotate, pdf_obj* resources,
                 const char* content, size_t size);
