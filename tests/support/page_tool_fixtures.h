// Independent readings of a PDF for the page-tool tests: poppler's word boxes, page
// rotations and renderings.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

struct WordBox {
    int page = 0; // zero-based
    QString text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; // points, top-left origin of the displayed page
};

// Three A4 pages in a nested page tree, with what pages inherit from it: the root /Pages
// holds /Rotate 90, the MediaBox and the font; page 2 overrides /Rotate with 0. Page 1's
// content leaves a "cm" in force that would move anything appended unwrapped. Its words:
// "Uno", "Due", "Tre".
void make_nested_tree_pdf(const QString& path);

// Every word pdftotext -bbox finds, in reading order; with crop_box, placed on the CropBox
// (as viewers show the page) rather than the MediaBox.
std::vector<WordBox> poppler_words(const QString& pdf, bool crop_box = false);

// Each page's rotation as pdfinfo reports it.
std::vector<int> poppler_rotations(const QString& pdf);

// One page (zero-based) rendered by pdftoppm at dpi; a null image when it failed.
QImage poppler_render(const QString& pdf, int page, int dpi);
