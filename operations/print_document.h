// Printing: every page rendered at 144 pixels per inch and drawn, as large as it fits and
// centred, into the printable area of one sheet per page. UI-free apart from the printer
// itself (Qt PrintSupport); runs on the thread that owns the printer.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QPrinter;

// The rectangle an image of size image takes in target: as wide as target when the image
// is relatively wider (centred vertically), otherwise as tall (centred horizontally);
// sizes truncated, centring offsets rounded down.
QRect fit_page_rect(QSize image, QRect target);

// The job name the spooler shows: the file name of pdf.
QString print_job_name(const QString& pdf);

// Prints every page of pdf (opened without a password) on printer, which the caller has
// configured. progress(done, total) after each page. Throws std::runtime_error: "Impossibile
// avviare lo spool di stampa di Windows." when the painter cannot begin, the engine's
// message when a page fails (the pages drawn so far are still handed to the spooler).
void print_document(QPrinter& printer, const QString& pdf, const std::function<void(int, int)>& progress = {});

inline const char* const PRINT_SPOOL_ERROR = "Impossibile avviare lo spool di stampa di Windows.";
