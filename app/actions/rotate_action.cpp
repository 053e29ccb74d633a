/*
 * Rotates the chosen pages into a temporary file, which becomes the modified working copy only if
 * nothing threw. The page text goes on unparsed.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "operations/rotate_pages.h"

void MainWindow::rotate_pages()
{
    if (!require_pdf())
        return;
    const std::optional<QString> angle =
        prompts().get_item(this, "Ruota pagine", "Angolo", rotation_angle_choices(), 0);
    if (!angle)
        return;
    const std::optional<QString> pages =
        prompts().get_text(this, "Pagine", "Pagine da ruotare: tutte oppure es. 1,3,5-8", "tutte");
    if (!pages)
        return;
    try {
        RotateOptions options;
        // toInt gives 0 for text that is not a plain number: "90" gives 90, but "90°" would give
        // 0, so the choices must be bare digits.
        options.angle = angle->toInt();
        options.pages = *pages;
        const QString out = temp_pdf("rotate");
        rotate_pdf_pages(*work.current_pdf, out, options);
        set_modified(out);
    } catch (const std::exception& e) {
        show_error(this, "Errore rotazione", e);
    }
}
