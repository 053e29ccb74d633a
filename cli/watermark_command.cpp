// folivex watermark IN -o OUT: the text watermark on every page.
#include "cli/command_registry.h"
#include "cli/page_tool_options.h"
#include "watermark/watermark.h"

#include <stdexcept>

namespace {

// Shared by the help text and the command's registration, so the two show the same usage.
const char* const USAGE = "watermark IN -o OUT [--text T] [--size 8-120] [--opacity 5-70] [--angle -90..90] "
                          "[--position centro|alto|basso] [--password-file F]";
const char* const SUMMARY = "filigrana di testo su ogni pagina";

// Starts from the defaults in WatermarkOptions and replaces just the values given on the command
// line, then applies the watermark once.
int run_watermark(const QStringList& in, QTextStream& out, QTextStream&)
{
    using namespace page_tool_cli;
    QStringList args = in;
    // Comes first so that --help works without any other argument being valid or present.
    if (print_help_if_asked(args, out, USAGE, SUMMARY,
                            QString::fromUtf8("  --text T          testo (predefinito \"Tarvelo\"; può essere vuoto)\n"
                                              "  --size N          dimensione in punti, da 8 a 120 (48)\n"
                                              "  --opacity N       opacità in percentuale, da 5 a 70 (18)\n"
                                              "  --angle N         angolo in gradi, antiorario, da -90 a 90 (35)\n"
                                              "  --position P      centro, alto o basso (centro)\n"
                                              "  --password-file F password di apertura: prima riga di F, - per lo standard input\n")))
        return 0;
    WatermarkOptions options;
    // Tests for presence, not for an empty value: --text "" asks for an empty text, while leaving
    // the option out keeps the default.
    if (args.contains("--text"))
        options.text = take_option(args, "--text");
    // The current field is passed as the fallback, so the default is defined in one place and a
    // missing option changes nothing.
    options.size = take_int_option(args, "--size", options.size, 8, 120);
    options.opacity = take_int_option(args, "--opacity", options.opacity, 5, 70);
    options.angle = take_int_option(args, "--angle", options.angle, -90, 90);
    // Presence is tested here too, so that an empty label goes through the lookup instead of
    // passing as a missing option.
    if (args.contains("--position")) {
        const QString label = take_option(args, "--position");
        const auto position = watermark_position_from_label(label);
        if (!position)
            throw std::invalid_argument(("posizione sconosciuta: " + label + " (centro, alto, basso)").toStdString());
        options.position = *position;
    }
    const QString password = take_password_file(args);
    // Input and output come last, when args no longer holds the watermark's own options.
    const InputOutput io = take_input_output(args);
    // Just the work itself is covered: its errors go to fail with a prefix, while option errors
    // are thrown earlier and keep their own text.
    try {
        apply_watermark(io.input, io.output, options, password);
    } catch (const std::exception& e) {
        fail("Errore filigrana", e);
    }
    return 0;
}

} // namespace

FOLIVEX_COMMAND("watermark", USAGE, SUMMARY, run_watermark, true);
