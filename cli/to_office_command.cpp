// folivex to-office IN --format word|excel|powerpoint -o OUT: the window's Office conversion
// without its questions, for batch use. Same configuration file, checks and client.
#include "cli/command_registry.h"
#include "conversion/office_conversion.h"
#include "conversion/office_formats.h"

#include <QFileInfo>
#include <stdexcept>

namespace {

// Checks the arguments, the format and the source in that order, so a mistake is reported before
// anything is sent.
int run_to_office(const QStringList& in, QTextStream& out, QTextStream&)
{
    QStringList args = in;
    const QString target = take_option(args, "--format");
    QString output = take_option(args, "-o");
    if (args.size() != 1)
        throw std::invalid_argument("serve esattamente un file PDF");
    if (target.isEmpty() || output.isEmpty())
        throw std::invalid_argument("servono --format e -o");
    const conversion::OfficeFormat* format = conversion::find_office_format(target);
    if (!format)
        throw std::invalid_argument("Formato di conversione non supportato.");
    const QString source = args.first();
    // Tested here as well because office_source_refusal asks just whether the path exists, which a
    // folder would pass.
    if (!QFileInfo(source).isFile())
        throw std::runtime_error(("file inesistente: " + source).toStdString());
    if (const QString refusal = conversion::office_source_refusal(source); !refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    // Extended before converting, so the message names the file really written: "-o report" with
    // word gives report.docx.
    output = conversion::with_office_extension(output, *format);
    // Takes the format's key, not the entry found above, and looks it up again. No cancel object
    // is passed, so the command blocks until the conversion returns or throws.
    conversion::convert_pdf_file_to_office(source, target, output);
    out << "Documento salvato in: " << output << "\n";
    return 0;
}

} // namespace

FOLIVEX_COMMAND("to-office", "to-office FILE --format word|excel|powerpoint -o OUT",
                "converte il PDF in Word, Excel o PowerPoint con il servizio di conversione Tarvelo",
                run_to_office);
