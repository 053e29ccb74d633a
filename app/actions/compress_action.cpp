/*
 * Writes a compressed copy of the open PDF to a path the user picks, then makes that copy the open
 * document. Cancelling changes nothing, and a standard exception ends in an error box.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "operations/compress_pdf.h"

void MainWindow::compress_pdf()
{
    if (!require_pdf())
        return;
    const QString source = *work.current_pdf;
    const QString out = ask_save(this, file_stem(source) + "_compresso.pdf");
    if (out.isEmpty())
        return;
    try {
        compress_pdf_file(source, out);
        set_document(out);
        prompts().information(this, "Compressione completata", "PDF compresso e salvato.");
    } catch (const std::exception& e) {
        show_error(this, "Errore compressione", e);
    }
}
