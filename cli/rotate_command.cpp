// folivex rotate IN -o OUT: turns chosen pages by 90, 180 or 270 degrees.
#include "cli/command_registry.h"
#include "cli/page_tool_options.h"
#include "operations/page_selection.h"
#include "operations/rotate_pages.h"

#include <stdexcept>

namespace {

const char* const USAGE = "rotate IN -o OUT [--angle 90|180|270] [--pages tutte|1,3,5-8] [--password-file F]";
const char* const SUMMARY = "ruota le pagine scelte in senso orario";

// Help is answered first, then each option is taken out of args, and take_input_output() comes
// last because it accepts nothing but the input file by then.
int run_rotate(const QStringList& in, QTextStream& out, QTextStream&)
{
    using namespace page_tool_cli;
    QStringList args = in;
    if (print_help_if_asked(args, out, USAGE, SUMMARY,
                            QString::fromUtf8("  --angle N         90, 180 o 270 (90)\n"
                                              "  --pages P         tutte oppure es. 1,3,5-8 (tutte)\n"
                                              "  --password-file F password di apertura: prima riga di F, - per lo standard input\n")))
        return 0;
    RotateOptions options;
    // Tested with contains() so that an absent option keeps the default of RotateOptions, while an
    // empty value is still checked and refused.
    if (args.contains("--angle")) {
        const QString angle = take_option(args, "--angle");
        // The angle is compared as text with the allowed choices, so 45 or a word is refused here
        // and never reaches toInt().
        if (!rotation_angle_choices().contains(angle))
            throw std::invalid_argument(("angolo non valido: " + angle + " (90, 180, 270)").toStdString());
        options.angle = angle.toInt();
    }
    if (args.contains("--pages"))
        options.pages = take_option(args, "--pages");
    const QString password = take_password_file(args);
    const InputOutput io = take_input_output(args);
    try {
        const RotateOutcome r = rotate_pdf_pages(io.input, io.output, options, password);
        out << "Pagine ruotate: " << r.rotated << " di " << r.page_count << "\n";
    } catch (const PageSelectionError& e) {
        // A bad page list is a mistake in the arguments, though it is found only during the
        // rotation. Rethrown as std::invalid_argument it exits with 2 and the usage line; other
        // failures go through fail() and exit with 1.
        throw std::invalid_argument(e.what());
    } catch (const std::exception& e) {
        fail("Errore rotazione", e);
    }
    return 0;
}

} // namespace

FOLIVEX_COMMAND("rotate", USAGE, SUMMARY, run_rotate, true, false);
