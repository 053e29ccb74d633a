/*
 * Searches the open document for a text, lists the pages found and jumps to the first one through
 * the page list.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "operations/search.h"
#include "viewer/pdf_viewer.h"

#include <QListWidget>

void MainWindow::search_text()
{
    if (!require_pdf())
        return;
    const std::optional<QString> term = prompts().get_text(this, "Cerca nel PDF", "Testo da cercare");
    if (!term || term->isEmpty())
        return;
    std::vector<int> pages;
    try {
        pages = search_pages(viewer->doc.get(), *term);
    } catch (const std::exception& e) {
        show_error(this, "Errore ricerca", e);
        return;
    }
    // Shown for an empty result too. Page numbers count from 1 and list rows from 0, so a first
    // hit on page 5 selects row 4.
    prompts().information(this, "Risultati ricerca", search_results_text(pages));
    // the page list's own handling scrolls the view; an unchanged row moves nothing
    if (!pages.empty())
        thumbs->setCurrentRow(pages.front() - 1);
}
