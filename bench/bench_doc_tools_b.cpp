// Driver for run_doc_tools_b.sh: generates the inputs, and prints a document to a
// PDF-file printer the way the window does, so its peak memory can be measured.
//   bench_doc_tools_b make-pdf OUT PAGES
//   bench_doc_tools_b make-images DIR COUNT WIDTH HEIGHT png|jpg
//   bench_doc_tools_b print IN OUT
#include "operations/print_document.h"
#include "support/fixtures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>

namespace {

// Mixes the page kinds by index: every fifth page is letter size, every seventh is turned by 90
// degrees and every other one carries an image. Index 4 (page 5) is letter with an image, index 6
// (page 7) is turned with an image, and index 34 is the first both letter and turned.
int make_pdf_file(const QString& out, int pages)
{
    std::vector<FixturePage> list;
    for (int i = 0; i < pages; ++i) {
        FixturePage p = (i % 5 == 4) ? letter() : a4();
        p.rotate = (i % 7 == 6) ? 90 : 0;
        p.image = (i % 2 == 0);
        for (int l = 0; l < 40; ++l)
            p.lines << QString("Pagina %1, riga %2: testo di prova per misurare il disegno delle pagine.")
                           .arg(i + 1).arg(l + 1);
        list.push_back(p);
    }
    make_pdf(out, list);
    return 0;
}

// Photo-like content: gradients, shapes and noise, so encoders have real work to do.
int make_images(const QString& dir, int count, int width, int height, const QString& type)
{
    QDir().mkpath(dir);
    // The fixed seed makes runs with the same arguments draw the same shapes and noise, so
    // measurements can be compared.
    QRandomGenerator rng(42);
    for (int i = 0; i < count; ++i) {
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient g(0, 0, width, height);
        // The hue moves by 37 degrees per image and wraps at 360: image 0 runs from hue 0 to 120,
        // image 10 from 370 % 360 = 10 to 130.
        g.setColorAt(0, QColor::fromHsv((i * 37) % 360, 180, 230));
        g.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 200, 90));
        painter.fillRect(image.rect(), g);
        for (int k = 0; k < 60; ++k) {
            painter.setBrush(QColor::fromHsv(int(rng.bounded(360)), 160, 200, 160));
            painter.setPen(Qt::NoPen);
            // The radii start at 10 and grow with the image: a width of 1200 gives horizontal
            // radii from 10 to 209.
            painter.drawEllipse(QPoint(int(rng.bounded(width)), int(rng.bounded(height))), int(rng.bounded(width / 6)) + 10,
                                int(rng.bounded(height / 6)) + 10);
        }
        // Painting must be finished before the pixel rows are changed directly below.
        painter.end();
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // bounded(17) gives 0 to 16, so n lies between -8 and 8. The same n goes to all
                // three channels, which changes brightness more than colour; the clamp turns 250 +
                // 8 into 255 and avoids a wrap to a small value.
                const int n = int(rng.bounded(17)) - 8;
                const QRgb c = row[x];
                row[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                              std::clamp(qBlue(c) + n, 0, 255));
            }
        }
        // The number is padded to three digits, as in foto_001.png, so names sort in order up to
        // 999.
        const QString name = QString("%1/foto_%2.%3").arg(dir).arg(i + 1, 3, 10, QChar('0')).arg(type);
        // The unused fourth byte is removed before saving. JPEG is written at quality 90, while -1
        // leaves the other format at its default; the first failed save ends the run with code 1.
        if (!image.convertToFormat(QImage::Format_RGB888).save(name, nullptr, type == "jpg" ? 90 : -1))
            return 1;
    }
    return 0;
}

// Has no failure code of its own: a std::exception thrown while printing is turned into exit code
// 1 by main.
int print_file(const QString& in, const QString& out)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(print_job_name(in));
    print_document(printer, in);
    QTextStream(stdout) << "resolution " << printer.resolution() << " dpi\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication constructor, which loads the platform plugin. Offscreen
    // lets the driver run without a display, and a value already set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    try {
        // The size is tested first, so a[0] is never read from an empty list. A known command with
        // the wrong number of arguments falls through to the usage text and code 2.
        if (a.size() == 3 && a[0] == "make-pdf")
            return make_pdf_file(a[1], a[2].toInt());
        if (a.size() == 6 && a[0] == "make-images")
            return make_images(a[1], a[2].toInt(), a[3].toInt(), a[4].toInt(), a[5]);
        if (a.size() == 3 && a[0] == "print")
            return print_file(a[1], a[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "uso: make-pdf OUT PAGES | make-images DIR N W H png|jpg | print IN OUT\n");
    return 2;
}
