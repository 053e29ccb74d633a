// folivex images-to-pdf -o OUT IMG...: image files become the pages of a new PDF.
#include "cli/command_registry.h"
#include "operations/images_to_pdf.h"

#include <stdexcept>

namespace {

// Once -o and its value are taken out, what is left in args is the list of images, passed on in
// the order given.
int run_images_to_pdf(const QStringList& in, QTextStream& out, QTextStream&)
{
    QStringList args = in;
    const QString output = take_option(args, "-o");
    if (output.isEmpty())
        throw std::invalid_argument("manca il file di destinazione (-o OUT)");
    if (args.isEmpty())
        throw std::invalid_argument("serve almeno un'immagine");
    // Without this check a mistyped option would be handed on as the name of an image file.
    for (const QString& a : args)
        if (a.startsWith("--"))
            throw std::invalid_argument(("opzione sconosciuta: " + a).toStdString());
    const ImagesToPdfResult result = images_to_pdf(ImagesToPdfOptions{args, output});
    out << "PDF creato: " << output << " (" << result.pages << " pagine)\n";
    return 0;
}

} // namespace

// The two flags keep their defaults, so main() answers --help and starts a QGuiApplication.
FOLIVEX_COMMAND("images-to-pdf", "images-to-pdf -o OUT IMG...",
                "crea un PDF con un'immagine per pagina (JPEG, un pixel per punto)", run_images_to_pdf);
