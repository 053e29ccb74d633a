// folivex search IN TERM: the numbers of the pages whose text contains TERM, one per line.
#include "cli/command_registry.h"
#include "cli/secret_file.h"
#include "engine/pdf_document.h"
#include "operations/search.h"

#include <stdexcept>

namespace {

// Opens the PDF, hands it to search_pages and prints each number it returns on its own line. When
// TERM is not found nothing is printed and the exit code is still 0.
int run_search(const QStringList& in, QTextStream& out, QTextStream&)
{
    QStringList args = in;
    if (take_flag(args, "--help")) {
        out << "Uso: folivex search IN TERM [--password-file F]\n" << QString::fromUtf8("Stampa i numeri delle pagine il cui testo contiene TERM, uno per riga.\n--password-file F: password di apertura dalla prima riga di F (- = standard input).\n");
        return 0;
    }
    const QString password_file = take_option(args, "--password-file");
    // The count works because the options are taken out first, leaving just the file and TERM.
    if (args.size() != 2)
        throw std::invalid_argument("servono un file e il testo da cercare");
    if (args.at(1).isEmpty())
        throw std::invalid_argument("il testo da cercare è vuoto");
    // Read after the arguments are checked, so a malformed command never waits on standard input.
    const QString password = password_file.isEmpty() ? QString() : secrets::read_first_line(password_file);
    std::unique_ptr<PdfDocument> doc;
    try {
        doc = PdfDocument::open(args.at(0), password);
    } catch (const PasswordRequired&) {
        // PasswordRequired stands for two cases told apart by what was tried: with an empty
        // password one is still needed, otherwise the given one was refused.
        throw std::runtime_error(password.isEmpty()
                                     ? "Il PDF è protetto: indica la password con --password-file."
                                     : "Password del PDF non valida.");
    }
    for (int page : search_pages(doc.get(), args.at(1)))
        out << page << "\n";
    return 0;
}

} // namespace

FOLIVEX_COMMAND("search", "search IN TERM [--password-file F]",
                "numeri delle pagine che contengono TERM, uno per riga", run_search, true, false);
