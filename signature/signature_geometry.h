// The arithmetic the signature tool shares between its dialogs, its core and the command
// line: preview scale, written height, the scaled image and the PNG file it is written to.
// Needs a QGuiApplication for pixmaps; no widgets.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointF>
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

// Border plus padding of the preview's signature frame: the image starts this far inside.
inline constexpr int SIGNATURE_FRAME_INSET = 5;

// Where the preview puts the signature image's corner, in preview pixels, when it should
// start at start (points from the page's top-left corner): the frame (image_px plus the
// inset on every side) is held inside a page picture of page_px, as dragging holds it.
QPoint signature_start_pixels(QPointF start, double scale, QSize image_px, QSize page_px,
                              int inset = SIGNATURE_FRAME_INSET);

// The page coordinate (points) of a preview coordinate (pixels): start itself when the
// preview put the signature where start asked (a signature left in place is written exactly
// there), else pixels / scale.
double signature_point(int pixels, double scale, double start);

// The zero-based page a 1-based page number points at, held inside the document.
int signature_page_index(int page_number, int page_count);

// Writes image as a PNG file readable by its owner only, in the system's temporary folder,
// under a unique name ending in "_firma_tarvelo.png". Empty when the image is null or the
// PNG cannot be written into the file (a partial file is removed); throws
// std::runtime_error with the platform's error when the file cannot be created at all.
QString write_signature_png(const QPixmap& image);
