/*
 * Converts the open PDF to an Office document through a remote server. Control passes a row of
 * gates first: an open document, a known format, a source that is not refused, an output path and
 * the user's consent; the conversion call comes after all of them. A cancel object links the
 * progress dialog to the running request, and the outcome is shown in a message box.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/result_opener.h"
#include "app/shared_helpers.h"
#include "conversion/office_conversion.h"
#include "conversion/office_formats.h"
#include "conversion/office_gateway_call.h"
#include "engine/atomic_file.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <stdexcept>

using namespace conversion;

void MainWindow::convert_pdf_to_office(const QString& target)
{
    if (!require_pdf())
        return;
    // Null for an unknown target. Past this check the pointer supplies the label, the file filter
    // and the extension, so it must stay behind the test.
    const OfficeFormat* format = find_office_format(target);
    if (!format) {
        prompts().warning(this, "Conversione PDF", "Formato di conversione non supportato.");
        return;
    }
    const QString title = QString::fromUtf8("PDF → ") + format->label;
    const QString source = work.current_pdf.value_or(QString());
    // An empty text means the source is accepted; otherwise the text is the reason shown to the
    // user.
    if (const QString refusal = office_source_refusal(source); !refusal.isEmpty()) {
        prompts().warning(this, title, refusal);
        return;
    }

    QString output = prompts().save_file(this, "Salva documento " + format->label,
                                         office_output_proposal(source, *format), format->filter);
    if (output.isEmpty())
        return;
    // The path may change here, so every later step has to use output as it stands after this
    // line, not the raw answer of the save dialog.
    output = with_office_extension(output, *format);

    if (!prompts().question(this, title,
                            QString::fromUtf8("Il documento verrà inviato in modo sicuro al server Tarvelo e "
                                              "convertito in %1.\n\nContinuare?")
                                .arg(format->label)))
        return;

    // Window-modal so no other tool starts while the request runs; the request itself runs
    // in a local event loop, so this dialog stays drawn and "Annulla" stops it at once.
    QProgressDialog progress(QString::fromUtf8("Conversione PDF → %1 in corso…").arg(format->label), "Annulla",
                             0, 0, this);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    // QProgressDialog otherwise waits a few seconds before it shows itself. The 0, 0 range above
    // gives a busy bar without percentages.
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(380);
    progress.show();
    // Lets the dialog paint before the request starts.
    QCoreApplication::processEvents();

    OfficeCancel cancel;
    QObject::connect(&progress, &QProgressDialog::canceled, &cancel, &OfficeCancel::request);
    // A click on "Annulla" during processEvents came before the connection above existed, so its
    // signal was missed; the dialog's own flag is read to catch up.
    if (progress.wasCanceled())
        cancel.request();
    const QString error_title = QString::fromUtf8("Errore PDF → ") + format->label;
    try {
        // Throwing sends this refusal through the same error box as a failed conversion, and the
        // progress dialog still gets closed below.
        if (work.original_pdf && same_file(*work.original_pdf, output))
            throw std::runtime_error("il file di destinazione coincide con il documento aperto");
        convert_pdf_file_to_office(source, target, output, &cancel);
        prompts().information(this, title, "Conversione completata.\n\nDocumento salvato in:\n" + output);
        open_result(output); // a document that cannot be opened here is still saved
    } catch (const std::exception& e) {
        show_error(this, error_title, e);
    } catch (...) {
        // Catches what does not derive from std::exception, so that it cannot escape into Qt's
        // event handling.
        show_error(this, error_title, QString::fromUtf8("errore sconosciuto"));
    }
    // Runs after success and failure alike. The call is over by then, so a late cancel signal has
    // nothing left to stop.
    progress.close();
}
