/*
 * Writes a copy of the open PDF with the watermark set in a dialog into a temporary file. That
 * copy becomes the modified working copy only if nothing threw.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "watermark/watermark.h"
#include "watermark/watermark_dialog.h"

void MainWindow::watermark_pdf()
{
    if (!require_pdf())
        return;
    WatermarkDialog dialog(this);
    if (prompts().exec_dialog(dialog) != QDialog::Accepted)
        return;
    try {
        const QString out = temp_pdf("watermark");
        apply_watermark(*work.current_pdf, out, dialog.options());
        set_modified(out);
    } catch (const std::exception& e) {
        show_error(this, "Errore filigrana", e);
    }
}
