// The typed signature: a name drawn as a handwritten-style image, slanted, turned slightly
// upwards and cut down to the ink, on a transparent background. Free functions without
// state; they need a QGuiApplication (fonts and pixmaps) and the GUI thread.
#pragma once

#include <QPixmap>
#include <QString>
#include <optional>

// The first installed family of the handwriting list, or "Segoe Script" when none is.
QString _signature_font_family();

// Points the handwriting families at an installed cursive face when none of them is
// installed and the toolkit's own matching would fall back to a plain face. Idempotent;
// render_signature_pixmap calls it.
void install_signature_font_substitutions();

// The signature image of text; a null pixmap when text is absent or blank. stroke_strength
// sets the glyphs' pixel size, held between 72 and 180.
QPixmap render_signature_pixmap(const std::optional<QString>& text, int stroke_strength = 92);
