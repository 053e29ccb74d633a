/*
 * Asks for the new password and its repetition, and returns it only when both are equal. The
 * length check sits between the questions, so nobody has to repeat a password that will be
 * refused.
 */
#include "operations/protect_prompts.h"
#include "app/prompts.h"
#include "operations/protect.h"

std::optional<QString> ask_protect_password(Prompts& prompts, QWidget* parent)
{
    const std::optional<QString> password = prompts.get_text(
        parent, "Proteggi PDF", "Password di apertura (massimo 40 caratteri):", {}, true);
    // spaces only are a valid password: nothing is trimmed
    if (!password || password->isEmpty())
        return std::nullopt;
    if (protect_password_too_long(*password)) {
        prompts.warning(parent, "Password troppo lunga",
                        "La password non può superare 40 caratteri/byte.\nUsa una password più corta.");
        return std::nullopt;
    }
    const std::optional<QString> again = prompts.get_text(parent, "Conferma password", "Ripeti la password:", {}, true);
    if (!again)
        return std::nullopt;
    // An empty repetition is not a cancel: it differs from the password, which is not empty here,
    // and gets this warning.
    if (*again != *password) {
        prompts.warning(parent, "Password", "Le due password non coincidono.");
        return std::nullopt;
    }
    return password;
}
