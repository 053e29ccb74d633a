// The arithmetic the signature tool shares between its dialogs, its core and the command
// line: preview scale, written height, the scaled image and the PNG file it is written to.
// Needs a QGuiApplication for pixmaps; no widgets.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// Width of the page preview in the placement dialog, in pixels.
inline constexpr int SIGNATURE_PREVIEW_WIDTH = 760;

// Preview pixels per point for a page page_width points wide.
double signature_preview_scale(double page_width);

// Height in points of a signature width points wide whose source image has size source
// (a null or empty size when the toolkit could not read it).
double signature_height(double width, QSize source);

// original scaled to width_px (at least 30) with its proportions kept; null stays null.
QPixmap scaled_signature(const QPixmap& original, int width_px);

// The zero-based page a 1-based page number points at, held inside the document.
int signature_page_index(int page_number, int page_count);

// Writes image as a PNG file readable by its owner only, in the system's temporary folder,
// under a unique name ending in "_firma_tarvelo.png". Empty when the image is null or the
// file cannot be written (a partial file is removed).
QString write_signature_png(const QPixmap& image);
