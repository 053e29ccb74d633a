/*
 * Writes a password-protected copy of the open PDF and switches to it. The new password, the
 * output path and the password already remembered for the source are gathered first, and the
 * remembered one is replaced only after the copy was written.
 */
#include "app/main_window.h"
#include "app/prompts.h"
#include "app/shared_helpers.h"
#include "operations/protect.h"
#include "operations/protect_prompts.h"

void MainWindow::protect_pdf()
{
    if (!require_pdf())
        return;
    const std::optional<QString> password = ask_protect_password(prompts(), this);
    if (!password)
        return;
    const QString output = ask_save(this, file_stem(*work.current_pdf) + "_protetto.pdf");
    if (output.isEmpty())
        return;
    try {
        ProtectOptions options;
        options.source = *work.current_pdf;
        // The password that opens the source, not the new one; an empty string stands for none
        // remembered.
        options.source_password = work.current_pdf_password.value_or(QString());
        options.output = output;
        options.password = *password;
        protect_pdf_file(options);
    } catch (const std::exception& e) {
        // Returning here keeps the old remembered password, which still belongs to the document
        // that stays open.
        show_error(this, "Errore protezione", e);
        return;
    }
    // remembered first, so the reload opens the protected output without asking
    work.current_pdf_password = *password;
    set_document(output);
    prompts().information(this, "Proteggi PDF",
                          "PDF protetto correttamente.\nAlla prossima apertura verrà richiesta la password.");
}
