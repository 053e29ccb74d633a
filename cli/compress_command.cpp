// folivex compress IN -o OUT: the document rewritten compactly, never larger than IN.
#include "cli/command_registry.h"
#include "cli/page_tool_options.h"
#include "operations/compress_pdf.h"

#include <stdexcept>

namespace {

const char* const USAGE = "compress IN -o OUT [--password-file F]";
const char* const SUMMARY = "riscrive il PDF in forma compatta (mai più grande dell'originale)";

// The options are taken outside the try block, so their std::invalid_argument reaches main()
// unchanged and exits with 2 and the usage line. Failures of the compression itself go through
// fail() and exit with 1.
int run_compress(const QStringList& in, QTextStream& out, QTextStream&)
{
    using namespace page_tool_cli;
    QStringList args = in;
    if (print_help_if_asked(args, out, USAGE, SUMMARY,
                            QString::fromUtf8("  --password-file F password di apertura: prima riga di F, - per lo standard input\n")))
        return 0;
    // Must come before take_input_output(), which rejects any "--" argument still in the list.
    const QString password = take_password_file(args);
    const InputOutput io = take_input_output(args);
    try {
        const CompressOutcome r = compress_pdf_file(io.input, io.output, password);
        out << "PDF compresso e salvato.\n";
        out << "Dimensione: " << r.input_size << " -> " << r.output_size << " byte";
        if (r.kept_input)
            out << QString::fromUtf8(" (la riscrittura era più grande: copiato l'originale)");
        out << "\n";
    } catch (const std::exception& e) {
        fail("Errore compressione", e);
    }
    return 0;
}

} // namespace

// true: run_compress() prints its own longer help. false: the command runs under a plain
// QCoreApplication.
FOLIVEX_COMMAND("compress", USAGE, SUMMARY, run_compress, true, false);
