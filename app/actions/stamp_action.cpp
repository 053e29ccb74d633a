/*
 * Puts a stamp on one page of the open PDF. The first dialog designs it and gives a bitmap, the
 * second places that bitmap on the page and gives a PNG with its rectangle, and the two are
 * written into a temporary file that becomes the modified working copy.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "stamp/stamp_dialog.h"
#include "stamp/stamp_job.h"
#include "stamp/stamp_placement_dialog.h"
#include "viewer/pdf_viewer.h"

#include <QLabel>
#include <QSpinBox>
#include <algorithm>
#include <stdexcept>

void MainWindow::stamp_pdf()
{
    if (!require_pdf())
        return;
    const int pages = viewer->page_count();
    StampDialog designer(pages, this, current_page_index_for_actions() + 1);
    if (prompts().exec_dialog(designer) != QDialog::Accepted)
        return;
    try {
        // Turns the page number into an index held within the document: with 10 pages, 12 becomes
        // 9. The inner max matters for 0 pages, where the upper bound would be -1 and std::clamp
        // is undefined when the upper bound is below the lower.
        const int page_index = std::clamp(designer.page->value() - 1, 0, std::max(0, pages - 1));
        const QPixmap bitmap = designer.make_stamp_pixmap();
        StampPlacementDialog placement(*work.current_pdf, page_index, bitmap, designer.width_mm->value(),
                                       designer.initial_angle->value(), this);
        if (prompts().exec_dialog(placement) != QDialog::Accepted)
            return;
        // An accepted dialog without a picture is treated as a failure, so the user sees an error
        // box and the document stays unchanged.
        if (!placement.output_png || placement.output_png->isEmpty())
            throw std::runtime_error("Il timbro non è stato generato correttamente");
        const QString target = temp_pdf("stamp");
        write_stamp_into_pdf(*work.current_pdf, page_index, *placement.output_png,
                             QRectF(placement.pdf_x, placement.pdf_y, placement.pdf_w, placement.pdf_h), target);
        set_modified(target);
        // Set after set_modified, so this reminder is the last text written here.
        status->setText(QString::fromUtf8("Timbro inserito — premi Salva per conservare le modifiche"));
    } catch (const std::exception& e) {
        show_error(this, "Errore timbro", e);
    }
}
