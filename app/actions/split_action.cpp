/*
 * Takes a page range out of the open PDF, either as one file per page in a folder or as a single
 * new file. Both ways read from one page source opened before the dialog, which also supplies the
 * page count. Single pages leave the open document in place, while an extracted range becomes the
 * new open document.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "app/work_progress.h"
#include "operations/split.h"
#include "operations/split_dialog.h"

#include <QCheckBox>
#include <QSpinBox>

void MainWindow::split_pdf()
{
    if (!require_pdf())
        return;
    const QString title = QStringLiteral("Errore divisione PDF");
    try {
        // read whole before anything is asked, so an output may replace the working copy
        std::unique_ptr<engine::PdfPageSource> source = engine::PdfPageSource::open(*work.current_pdf);
        SplitDialog dialog(source->page_count(), this);
        if (prompts().exec_dialog(dialog) != QDialog::Accepted)
            return;
        // Use this pair from here on rather than the raw values of the dialog.
        const auto [start, end] = operations::page_range(dialog.start->value(), dialog.end->value());

        if (dialog.single_pages->isChecked()) {
            const QString folder = prompts().existing_directory(this, "Cartella di destinazione", {});
            if (folder.isEmpty())
                return;
            {
                // Both numbers are capped so that the last call does not run past the range. For
                // pages 5 to 7, done 0 reads "Pagina 5 (1 di 3)", done 2 reads "Pagina 7 (3 di
                // 3)", and done 3 repeats that instead of naming page 8. The start = start form is
                // needed because C++17 lambdas cannot capture a structured binding directly.
                WorkProgress progress(this, "Dividi PDF", [start = start](int done, int total) {
                    return QString::fromUtf8("Pagina %1 (%2 di %3)…")
                        .arg(start + std::min(done, total - 1))
                        .arg(std::min(done + 1, total))
                        .arg(total);
                });
                operations::split_single_pages(*source, start, end, folder,
                                               [&progress](int done, int total) { progress.step(done, total); });
            }
            prompts().information(this, "Completato", "Pagine esportate come file singoli.");
            return;
        }

        const QString output = ask_save(this, operations::extract_file_name(start, end));
        if (output.isEmpty())
            return;
        operations::extract_pages(*source, start, end, output);
        // Lets go of the old pages before the output is loaded, so the two are not held at once.
        source.reset();
        set_document(output);
    } catch (const std::exception& e) {
        show_error(this, title, e);
    }
}
