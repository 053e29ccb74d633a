/*
 * Places a graphic signature, either typed text turned into a picture or an image file, on one
 * page of the open PDF. A first dialog collects the settings and a second one the position; both
 * kinds then end in the same two values, an image path and a rectangle. One signer object writes
 * them into a temporary file that becomes the modified working copy. Each early return comes
 * before that write and leaves the document as it was.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "signature/signature_core.h"
#include "signature/signature_dialog.h"
#include "signature/signature_placement_dialog.h"
#include "viewer/pdf_viewer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

void MainWindow::sign_pdf()
{
    if (!require_pdf())
        return;
    // The page index counts from 0 and the dialog's page box from 1, hence the + 1.
    SignatureDialog dialog(viewer->page_count(), this, current_page_index_for_actions() + 1);
    if (prompts().exec_dialog(dialog) != QDialog::Accepted)
        return;
    try {
        const QString source = *work.current_pdf;
        // Built before the placement dialog because its page_index tells that dialog which page to
        // show; the same object signs later, so the page placed on is the page signed.
        PageSigner signer(source, dialog.page->value());
        const QPointF start(dialog.x->value(), dialog.y->value());
        QString image;
        QRectF rect;
        // The choice compares the visible text of the combo box. Rewording that entry in the
        // dialog without changing it here would send typed signatures into the image branch.
        if (dialog.mode->currentText() == "Firma scritta") {
            // Trimming makes a name of blanks only count as missing.
            const QString name = dialog.text->text().trimmed();
            if (name.isEmpty()) {
                prompts().warning(this, "Firma mancante", "Scrivi il testo della firma.");
                return;
            }
            SignaturePlacementDialog placement(source, signer.page_index(), name, dialog.font_size->value(),
                                               std::nullopt, dialog.width->value(), this, start);
            if (prompts().exec_dialog(placement) != QDialog::Accepted)
                return;
            const std::optional<SignatureFile> exported = placement.export_text_signature_png();
            if (!exported) {
                prompts().warning(this, "Firma mancante", "Impossibile creare l'immagine della firma scritta.");
                return;
            }
            image = exported->path;
            // The position comes from the placement dialog but the size from the exported picture,
            // unlike the image branch, which takes all four values from the dialog.
            rect = QRectF(placement.pdf_x, placement.pdf_y, exported->width, exported->height);
        } else {
            const QString file = dialog.file->text();
            if (file.isEmpty()) {
                prompts().warning(this, "Firma mancante", "Scegli un'immagine di firma PNG/JPG.");
                return;
            }
            // The mirror of the call above: no text, but an image file. The two optional arguments
            // tell the dialog which kind it places.
            SignaturePlacementDialog placement(source, signer.page_index(), std::nullopt,
                                               dialog.font_size->value(), file, dialog.width->value(), this,
                                               start);
            if (prompts().exec_dialog(placement) != QDialog::Accepted)
                return;
            image = file;
            rect = QRectF(placement.pdf_x, placement.pdf_y, placement.pdf_w, placement.pdf_h);
        }
        const QString output = temp_pdf("signed");
        signer.sign(image, rect, output);
        set_modified(output);
    } catch (const std::exception& e) {
        show_error(this, "Errore firma", e);
    }
}
