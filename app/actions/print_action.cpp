/*
 * Prints the working copy with the printer and settings chosen in Qt's print dialog. Cancelling
 * the dialog or an exception skips the closing message.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "operations/print_document.h"
#include "app/work_progress.h"

#include <QPrintDialog>
#include <QPrinter>

void MainWindow::print_pdf()
{
    if (!require_pdf())
        return;
    try {
        // One QPrinter runs through the whole action: the dialog writes the user's choices into it
        // and print_document then draws on it, so it must be created before the dialog and outlive
        // it.
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(print_job_name(*work.current_pdf));
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle("Stampa PDF");
        if (prompts().exec_dialog(dialog) != QDialog::Accepted)
            return;
        WorkProgress progress(this, "Stampa PDF", "Pagina %1 di %2");
        print_document(printer, *work.current_pdf, progress.callback());
    } catch (const std::exception& e) {
        show_error(this, "Errore stampa", e);
        return;
    }
    prompts().information(this, "Stampa", "Documento inviato alla stampante tramite lo spool di Windows.");
}
