// folivex to-images IN DIR [--format png|jpg] [--password-file F]: every page of a PDF as
// an image at 144 dpi, named pagina_001.png, pagina_002.png, ...
#include "cli/command_registry.h"
#include "cli/secret_file.h"
#include "operations/pdf_to_images.h"

#include <QFile>
#include <cstdio>
#include <stdexcept>

namespace {

// Collects the options into PdfToImagesOptions and leaves the page loop and the file names to
// pdf_to_images, whose result supplies the page count for the message.
int run_to_images(const QStringList& in, QTextStream& out, QTextStream&)
{
    QStringList args = in;
    // Lower-cased so that "PNG" and "png" are the same choice.
    const QString format = take_option(args, "--format").toLower();
    const QString password_file = take_option(args, "--password-file");
    PdfToImagesOptions options;
    // A missing --format means PNG; "jpeg" is accepted as another spelling of "jpg".
    if (format.isEmpty() || format == "png")
        options.type = PageImageType::Png;
    else if (format == "jpg" || format == "jpeg")
        options.type = PageImageType::Jpg;
    else
        throw std::invalid_argument(("formato sconosciuto: " + format + " (png o jpg)").toStdString());
    // Done after the known options are taken, so a mistyped one is named instead of being counted
    // as a file or folder.
    for (const QString& a : args)
        if (a.startsWith("--"))
            throw std::invalid_argument(("opzione sconosciuta: " + a).toStdString());
    if (args.size() != 2)
        throw std::invalid_argument("servono il PDF e la cartella");
    options.pdf = args.at(0);
    options.folder = args.at(1);
    // Left until the arguments have passed, because "-" would otherwise wait for input before a
    // usage error is shown.
    if (!password_file.isEmpty())
        options.password = secrets::read_first_line(password_file);
    const PdfToImagesResult result = pdf_to_images(options);
    out << "Immagini salvate in: " << options.folder << " (" << result.pages << " pagine)\n";
    return 0;
}

} // namespace

FOLIVEX_COMMAND("to-images", "to-images IN DIR [--format png|jpg] [--password-file F]",
                "salva ogni pagina come immagine a 144 dpi (pagina_001.png, ...)", run_to_images);
