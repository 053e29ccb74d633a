// folivex sign: the graphic signature of the "✍ Firma grafica" tool, without its dialogs.
#include "cli/command_registry.h"
#include "engine/atomic_file.h"
#include "engine/pdf_document.h"
#include "signature/signature_core.h"
#include "signature/signature_geometry.h"
#include "signature/signature_render.h"

#include <QFile>
#include <QImageReader>
#include <stdexcept>

namespace {

// Takes the option called name and returns it as a number between min and max. The fallback is
// returned without a range check, so a caller may pass one outside the range to recognise a
// missing option, as run_sign does for --page.
double number_option(QStringList& args, const QString& name, double fallback, double min, double max)
{
    const QString value = take_option(args, name);
    if (value.isEmpty())
        return fallback;
    bool ok = false;
    const double n = value.toDouble(&ok); // QString::toDouble ignores the locale: '.' only
    if (!ok || n < min || n > max)
        throw std::invalid_argument(QString("%1 vuole un numero da %2 a %3").arg(name).arg(min).arg(max).toStdString());
    return n;
}

int run_sign(const QStringList& in, QTextStream& out, QTextStream&)
{
    QStringList args = in;
    const QString output = take_option(args, "-o");
    const QString image = take_option(args, "--image");
    const QString text = take_option(args, "--text");
    // Noted before the next line takes the option, because afterwards a given 92 and the fallback
    // 92 look the same.
    const bool has_stroke = args.contains("--stroke");
    const int stroke = int(number_option(args, "--stroke", 92, 28, 180));
    // The fallback 0 lies below the allowed minimum of 1, so the later test for page_number < 1
    // means that --page was missing. The cast drops decimals: 2.9 becomes page 2.
    const int page_number = int(number_option(args, "--page", 0, 1, 1e9));
    const double x = number_option(args, "--x", 80, 0, 2000);
    const double y = number_option(args, "--y", 80, 0, 2000);
    const double width = number_option(args, "--width", 190, 60, 500);
    if (args.size() != 1)
        throw std::invalid_argument("serve esattamente un file PDF di ingresso");
    if (output.isEmpty())
        throw std::invalid_argument("manca -o OUT");
    if (page_number < 1)
        throw std::invalid_argument("manca --page N");
    // The two sides are equal when both options are missing and when both are given, so one test
    // refuses both cases.
    if (image.isEmpty() == text.isEmpty())
        throw std::invalid_argument("serve --image PATH oppure --text NOME");
    if (has_stroke && text.isEmpty())
        throw std::invalid_argument("--stroke vale solo con --text");
    const QString input = args.first();
    if (QFile::exists(output) && same_file(input, output))
        throw std::invalid_argument("il file di uscita deve essere diverso da quello di ingresso");

    PageSigner signer(input, page_number);
    // Opened next to the signer to measure the page: its width gives the preview scale, and its
    // rendered size in pixels bounds the placement.
    const std::unique_ptr<PdfDocument> doc = PdfDocument::open(input);
    const double page_width = doc->page_size(signer.page_index()).width();
    const double scale = signature_preview_scale(page_width);
    const QSize page_px = doc->render_size(signer.page_index(), scale);

    QString file;
    double height = 0;
    // Size of the signature in preview pixels. It stays invalid when the size of the --image file
    // cannot be read.
    QSize shown;
    if (!text.isEmpty()) {
        const std::optional<SignatureFile> typed = typed_signature_file(text, stroke, width, page_width);
        if (!typed)
            throw std::runtime_error("impossibile creare l'immagine della firma scritta");
        file = typed->path;
        height = typed->height;
        shown = QImageReader(file).size();
    } else {
        file = image;
        const QSize source = QImageReader(image).size();
        height = signature_height(width, source);
        // The height bound of 1 << 20 is there so that the width decides the result. With width
        // 190 and scale 1.5 the target is 285 pixels, and a 600 x 200 image becomes 285 x 95. The
        // width is never taken below 30 pixels.
        if (source.isValid())
            shown = source.scaled(std::max(30, int(width * scale)), 1 << 20, Qt::KeepAspectRatio);
    }
    // the place the dialog's preview would start the signature at
    const QPoint at = signature_start_pixels(QPointF(x, y), scale, shown, page_px);
    // The start was computed in whole pixels, so it goes back to points with the same scale before
    // signing; width and height are in points already.
    const QRectF rect(signature_point(at.x(), scale, x), signature_point(at.y(), scale, y), width, height);
    signer.sign(file, rect, output);
    out << "Firma inserita a pagina " << signer.page_index() + 1 << ": " << QString::number(rect.x(), 'f', 2) << ", "
        << QString::number(rect.y(), 'f', 2) << " pt, " << QString::number(rect.width(), 'f', 2) << " x "
        << QString::number(rect.height(), 'f', 2) << " pt\n";
    // A typed signature is signed from an image file made for it, so its path is reported; with
    // --image the user already knows the path.
    if (!text.isEmpty())
        out << "Immagine della firma: " << file << "\n";
    return 0;
}

} // namespace

FOLIVEX_COMMAND("sign",
                "sign IN -o OUT (--image PATH | --text NOME [--stroke 92]) --page N [--x PT --y PT] [--width PT]",
                "firma grafica su una pagina: immagine o nome scritto a mano", run_sign);
