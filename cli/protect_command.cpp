// folivex protect IN -o OUT --new-password-file F: a copy locked with an opening password.
#include "cli/command_registry.h"
#include "cli/secret_file.h"
#include "operations/protect.h"

#include <stdexcept>

namespace {

int run_protect(const QStringList& in, QTextStream& out, QTextStream&)
{
    QStringList args = in;
    // main() leaves --help to this command because it is registered with handles_help set.
    // Answering first lets it work without any file.
    if (take_flag(args, "--help")) {
        out << "Uso: folivex protect IN -o OUT --new-password-file F [--password-file F]\n" << QString::fromUtf8("Scrive OUT cifrato AES-256: stampa e copia consentite, modifica no.\nLe password si leggono dalla prima riga di un file (- = standard input), mai dalla riga di comando.\n");
        return 0;
    }
    const QString output = take_option(args, "-o");
    const QString new_password_file = take_option(args, "--new-password-file");
    const QString password_file = take_option(args, "--password-file");
    // An unknown option also ends here, because it stays in args beside the input file.
    if (args.size() != 1)
        throw std::invalid_argument("serve esattamente un file di origine");
    if (output.isEmpty())
        throw std::invalid_argument("manca il file di destinazione (-o OUT)");
    if (new_password_file.isEmpty())
        throw std::invalid_argument("manca la nuova password (--new-password-file F)");
    // Both reads would want the first line of the same stream, so one of the two passwords has to
    // come from a file.
    if (new_password_file == "-" && password_file == "-")
        throw std::invalid_argument("solo una delle due password può venire dallo standard input");

    ProtectOptions options;
    options.source = args.first();
    options.output = output;
    options.source_password = password_file.isEmpty() ? QString() : secrets::read_first_line(password_file);
    options.password = secrets::read_first_line(new_password_file);
    // Checked on the text that was read, since the file may exist and still begin with a blank
    // line.
    if (options.password.isEmpty())
        throw std::invalid_argument("la nuova password è vuota");
    // A std::runtime_error, so this refusal exits with 1 and without the usage line, unlike the
    // checks above, which exit with 2.
    if (protect_password_too_long(options.password))
        throw std::runtime_error("La password non può superare 40 caratteri/byte.\nUsa una password più corta.");
    // Called only after every check has passed, so a refused password never gets as far as writing
    // the output.
    protect_pdf_file(options);
    out << "PDF protetto correttamente: " << output << "\n";
    return 0;
}

} // namespace

// true: run_protect() answers --help itself. false: no GUI application is needed.
FOLIVEX_COMMAND("protect", "protect IN -o OUT --new-password-file F [--password-file F]",
                "copia cifrata AES-256 con password di apertura (F = file con la password, - = stdin)",
                run_protect, true, false);
