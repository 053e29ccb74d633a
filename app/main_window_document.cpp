// The window's document commands: reloading, the page list, open, save, save as, reset.
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "engine/atomic_file.h"
#include "engine/engine_error.h"
#include "viewer/pdf_viewer.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

// Gate for commands that need a document: save_pdf and save_as_pdf return at once on false, and
// save_as_pdf dereferences current_pdf relying on the true answer.
bool MainWindow::require_pdf()
{
    if (!work.current_pdf) {
        prompts().warning(this, "PDF richiesto", "Apri prima un PDF.");
        return false;
    }
    return true;
}

// For results that still count as edits of the opened file: original_pdf is left alone, so
// reset_original can go back to it.
void MainWindow::set_modified(const QString& path)
{
    work.modified(path);
    refresh();
}

// Unlike set_modified, this makes path the original as well and clears dirty, so a later reset
// returns to this output and not to the file opened before.
void MainWindow::set_document(const QString& path)
{
    work.replaced_by(path);
    refresh();
}

// Brings viewer, page list and status line in step with work, so the transitions above call it
// after changing the paths. The load is tried with the stored password, or an empty one, and the
// user is asked only when the engine throws PasswordRequired. There is one attempt: a cancelled or
// wrong password makes work forget the document.
void MainWindow::refresh()
{
    if (!work.current_pdf)
        return;
    const QString path = *work.current_pdf;
    try {
        viewer->load_pdf(path, work.current_pdf_password.value_or(QString()));
    } catch (const PasswordRequired&) {
        const std::optional<QString> entered =
            prompts().get_text(this, "PDF protetto", "Inserisci la password di apertura:", {}, true);
        if (!entered) {
            work.forget();
            return;
        }
        try {
            viewer->load_pdf(path, *entered);
        } catch (const std::exception&) {
            prompts().warning(this, "Password non valida", QString::fromUtf8("La password inserita non è corretta."));
            work.forget();
            return;
        }
        // Kept only once the load has succeeded, so the reload after a page change does not ask
        // again.
        work.current_pdf_password = *entered;
    } catch (const std::exception& e) {
        show_error(this, "Errore apertura PDF", e);
        return;
    }
    build_thumbs();
    QString text = QString::fromUtf8("Aperto: %1 — %2 pagine")
                       .arg(QFileInfo(path).fileName())
                       .arg(viewer->page_count());
    if (work.dirty)
        text += QString::fromUtf8(" — modificato");
    status->setText(text);
}

// Row i stands for page i, both counted from 0, though the label shows i + 1. goto_thumb and
// sync_thumb_to_page rely on this match.
void MainWindow::build_thumbs()
{
    thumbs->clear();
    if (!viewer->doc)
        return;
    const int n = viewer->page_count();
    {
        // adding thousands of rows one by one would re-layout the list each time
        QSignalBlocker block(thumbs);
        thumbs->setUpdatesEnabled(false);
        for (int i = 0; i < n; ++i) {
            auto* item = new QListWidgetItem(QString("Pagina %1").arg(i + 1));
            item->setSizeHint(QSize(120, 34));
            thumbs->addItem(item);
        }
        thumbs->setUpdatesEnabled(true);
    }
    // Placed after the blocker's scope has ended, so listeners do hear about the selection of the
    // first row.
    if (thumbs->count() > 0 && thumbs->currentRow() < 0)
        thumbs->setCurrentRow(0);
}

// Follows the viewer: the blocked signals keep this row change from coming back as a request to go
// to the page.
void MainWindow::sync_thumb_to_page(int row)
{
    if (row < 0 || row >= thumbs->count())
        return;
    QSignalBlocker block(thumbs); // unblocks on every path out
    thumbs->setCurrentRow(row);
    thumbs->scrollToItem(thumbs->item(row));
}

// Qt reports row -1 when the list has no current row, as after a clear; that is ignored.
void MainWindow::goto_thumb(int row)
{
    if (row >= 0)
        viewer->goto_page(row);
}

void MainWindow::open_pdf()
{
    const QString path = prompts().open_file(this, "Apri PDF", {}, "PDF (*.pdf)");
    if (path.isEmpty())
        return;
    work.open(path);
    refresh();
}

void MainWindow::save_pdf()
{
    if (!require_pdf())
        return;
    prompts().information(this, "Salvato", QString::fromUtf8("Il PDF modificato è già salvato nel file corrente."));
}

// The target becomes the document being worked on, as current and original, so later edits start
// from the saved file. A source "a.b.pdf" is proposed as "a.b_tarvelo.pdf".
void MainWindow::save_as_pdf()
{
    if (!require_pdf())
        return;
    const QString source = *work.current_pdf;
    const QString target = ask_save(this, file_stem(source) + "_tarvelo.pdf");
    if (target.isEmpty())
        return;
    try {
        // Copied before work is touched: if this throws, the user still has the same document and
        // the same dirty mark.
        copy_file_atomically(source, target);
    } catch (const std::exception& e) {
        show_error(this, "Errore salvataggio", e);
        return;
    }
    try {
        work.replaced_by(target);
        refresh();
        prompts().information(this, "Salvato", "PDF salvato:\n" + target);
    } catch (const std::exception& e) {
        show_error(this, "Errore salvataggio", e);
    }
}

void MainWindow::reset_original()
{
    if (!work.original_pdf)
        return;
    work.reset_to_original();
    refresh();
}

// Zero-based page for a tool to act on: the selected row first, then the page visible in the
// viewer, and 0 if asking the viewer throws.
int MainWindow::current_page_index_for_actions()
{
    const int row = thumbs->currentRow();
    if (row >= 0)
        return row;
    try {
        return viewer->current_visible_page_index();
    } catch (...) {
        return 0;
    }
}
