/*
 * Joins the PDFs queued in a dialog into one file and opens the result. There is no check for an
 * open document: the optional path of the working copy is handed to the queue dialog as it is, set
 * or not. The merge calls back into this window for passwords and for progress.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "app/work_progress.h"
#include "operations/merge.h"
#include "operations/merge_queue_dialog.h"

void MainWindow::merge_pdf()
{
    const QString title = QStringLiteral("Errore unione PDF");
    try {
        MergeQueueDialog dialog(work.current_pdf, this);
        if (prompts().exec_dialog(dialog) != QDialog::Accepted)
            return;
        const QStringList inputs = dialog.paths();
        const QString output = ask_save(this, "pdf_unito_tarvelo.pdf");
        if (output.isEmpty())
            return;

        operations::MergeOptions options;
        options.inputs = inputs;
        options.output = output;
        // asked for every protected input, the working copy included: the remembered
        // opening password is deliberately not used
        options.ask_password = [this](const QString& name) {
            return prompts().get_text(this, "PDF protetto", "Password per " + name + ":", {}, true);
        };
        {
            // done counts finished files, so the label names the next one: with 3 files, done 0
            // reads "file 1 di 3" and done 2 reads "file 3 di 3". At done 3 the pages are joined
            // and the saving text takes over.
            WorkProgress progress(this, "Unisci PDF", [](int done, int total) {
                if (done >= total)
                    return QString::fromUtf8("Salvataggio del PDF unito…");
                return QString::fromUtf8("Unione dei PDF: file %1 di %2…").arg(done + 1).arg(total);
            });
            // Holds a reference to the local progress object, so options.progress must not be
            // called once this block ends.
            options.progress = [&progress](int done, int total) { progress.step(done, total); };
            operations::merge_pdfs(options);
        }
        set_document(output);
        prompts().information(this, "Unisci PDF", "Documento unito creato correttamente:\n" + output);
    } catch (const std::exception& e) {
        show_error(this, title, e);
    }
}
