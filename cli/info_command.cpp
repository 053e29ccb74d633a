// folivex info FILE: pages, page sizes and encryption of a PDF.
#include "cli/command_registry.h"
#include "cli/secret_file.h"
#include "engine/pdf_document.h"

#include <stdexcept>

namespace {

// The password option is taken out first, so that exactly one argument, the file, has to remain.
// An unknown option stays in the list and fails the same count.
int run_info(const QStringList& in, QTextStream& out, QTextStream&)
{
    QStringList args = in;
    // never the password itself on the command line, where other users can read it
    const QString password_file = take_option(args, "--password-file");
    // Without the option the document is opened with an empty password.
    const QString password = password_file.isEmpty() ? QString() : secrets::read_first_line(password_file);
    if (args.size() != 1)
        throw std::invalid_argument("serve esattamente un file");
    std::unique_ptr<PdfDocument> doc;
    try {
        doc = PdfDocument::open(args.first(), password);
    } catch (const PasswordRequired&) {
        // Replaced by a message that names the option to use. As a std::runtime_error it exits
        // with 1 and without the usage line; other failures to open pass through to main() as they
        // are.
        throw std::runtime_error("il documento è protetto: indicare la password corretta con --password-file");
    }
    out << "File: " << args.first() << "\n";
    out << "Pagine: " << doc->page_count() << "\n";
    out << "Cifrato: " << (doc->is_encrypted() ? QString::fromUtf8("sì") : QString("no")) << "\n";
    // Pages are counted from 0 here and printed from 1. Sizes always show two decimals, so a width
    // of 612 appears as 612.00.
    for (int i = 0; i < doc->page_count(); ++i) {
        const QSizeF s = doc->page_size(i);
        out << "Pagina " << i + 1 << ": " << QString::number(s.width(), 'f', 2) << " x "
            << QString::number(s.height(), 'f', 2) << " pt\n";
    }
    return 0;
}

} // namespace

FOLIVEX_COMMAND("info", "info FILE [--password-file F]",
                "numero di pagine, dimensioni delle pagine e cifratura", run_info, false, false);
