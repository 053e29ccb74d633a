/*
 * Converts both ways between pictures and PDF, each way through a free function that reports its
 * steps to a progress window. Building a PDF needs no open document and ends with the result
 * opened; exporting pages reads the working copy, fills a folder and leaves the open document as
 * it is. In both, an empty answer to a prompt ends the action before anything is converted.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "engine/atomic_file.h"
#include "operations/images_to_pdf.h"
#include "operations/pdf_to_images.h"
#include "app/work_progress.h"

#include <stdexcept>

void MainWindow::images_to_pdf()
{
    const QStringList images = prompts().open_files(this, "Scegli immagini", QString(),
                                                    "Immagini (*.png *.jpg *.jpeg *.bmp *.tif *.tiff)");
    if (images.isEmpty())
        return;
    const QString output = ask_save(this, "immagini_tarvelo.pdf");
    if (output.isEmpty())
        return;
    try {
        // a tool never writes the opened file
        for (const auto& kept : {work.original_pdf, work.current_pdf})
            if (kept && same_file(output, *kept))
                throw std::runtime_error("il file di destinazione coincide con il documento aperto");
        // The leading :: on the call below picks the free function; without it the name would find
        // this member, which takes no arguments. The progress object lives inside the try, so it
        // is gone before an error box or the new document appears.
        WorkProgress progress(this, QString::fromUtf8("Immagini → PDF"), "Immagine %1 di %2");
        ::images_to_pdf(ImagesToPdfOptions{images, output}, progress.callback());
    } catch (const std::exception& e) {
        show_error(this, "Errore conversione immagini", e);
        return;
    }
    // Reached only after a conversion that threw nothing, because the catch block returns.
    set_document(output);
}

void MainWindow::pdf_to_images()
{
    if (!require_pdf())
        return;
    const QString folder = prompts().existing_directory(this, "Cartella dove salvare le immagini", QString());
    if (folder.isEmpty())
        return;
    const std::optional<QString> format = prompts().get_item(this, "Formato immagine", "Formato", {"PNG", "JPG"}, 0);
    if (!format)
        return;
    try {
        PdfToImagesOptions options;
        options.pdf = *work.current_pdf;
        options.folder = folder;
        // The list offers just PNG and JPG, so whatever is not "PNG" is taken as JPG; a third
        // format would need its own case here.
        options.type = *format == "PNG" ? PageImageType::Png : PageImageType::Jpg;
        WorkProgress progress(this, QString::fromUtf8("PDF → Immagini"), "Pagina %1 di %2");
        ::pdf_to_images(options, progress.callback());
    } catch (const std::exception& e) {
        show_error(this, "Errore conversione PDF in immagini", e);
        return;
    }
    prompts().information(this, "PDF convertito", "Immagini salvate in:\n" + folder);
}
