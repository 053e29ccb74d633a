// Driver for bench/run_fast_save.sh.
//   bench_fast_save generate OUT PAGES   writes a long document full of duplicates
//   bench_fast_save save IN OUT          opens IN and saves it with the engine's save
//   bench_fast_save dedupe IN            only the duplicate merge: what it found, how long
#include "engine/mupdf_support.h"
#include "engine/pdf_dedupe.h"
#include "engine/pdf_save.h"
#include "support/raw_pdf.h"

#include <zlib.h>

#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// Compresses data into a zlib stream, the form that /FlateDecode expects. compressBound() gives
// the largest size the result can reach, so one call to compress2() always has enough room.
std::string deflate(const std::string& data)
{
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              uLong(data.size()), 6);
    // compress2() has replaced size with the number of bytes it wrote. Without this cut the unused
    // zero bytes would go into the image stream.
    out.resize(size);
    return out;
}

// Every page has its own content stream, resources, font dictionary and annotation; the
// font dictionaries are all alike, so the resources of pages that draw the same things
// become identical once the fonts merge; every fifth page carries its own copy of one of
// two logos (image streams, already deflated).
void generate(const QString& path, int pages)
{
    // The two empty objects reserve number 1 for the catalog and the next one for the page tree.
    // Pages need the tree's number for /Parent, but the tree's /Kids is known only after the last
    // page, so both get their text through set() at the end.
    RawPdf pdf;
    pdf.add("");
    const int tree = pdf.add("");
    std::string logos[2];
    for (int k = 0; k < 2; ++k) {
        std::string pixels;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Three bytes per pixel, 64 x 64 x 3 = 12288 in all, as the image dictionary below
                // declares with /DeviceRGB and 8 bits. The mask wraps large values: x = 63 with k
                // = 1 gives 342, stored as 86. The terms with k make the two logos differ.
                pixels += char((x * 4 + k * 90) & 0xff);
                pixels += char((y * 4) & 0xff);
                pixels += char(((x ^ y) * 3 + k * 40) & 0xff);
            }
        logos[k] = deflate(pixels);
    }
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
        std::string xobjects;
        std::string draw;
        // Pages with i = 0, 10, 20 carry the first logo and i = 5, 15, 25 the second. Each time a
        // new stream object is added instead of a reference to an earlier one, which gives the
        // merge its larger duplicates.
        if (i % 5 == 0) {
            const int logo = pdf.add_stream("/Type /XObject /Subtype /Image /Width 64 /Height 64 "
                                            "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                                            logos[(i / 5) % 2]);
            xobjects = " /XObject << /Logo " + RawPdf::ref(logo) + " >>";
            draw = "q 96 0 0 96 460 700 cm /Logo Do Q\n";
        }
        const int resources = pdf.add("<< /Font << /F1 " + RawPdf::ref(font) + " >>" + xobjects + " >>");
        // TL sets a line step of 14 points, and the ' operator moves down one step before it shows
        // its string. The 20 lines therefore run from y = 746 to y = 480. The page number in each
        // line keeps the content streams different, so they are not duplicates.
        std::string text = draw + "BT /F1 11 Tf 72 760 Td 14 TL\n";
        for (int line = 0; line < 20; ++line)
            text += "(Pagina " + std::to_string(i + 1) + ", riga " + std::to_string(line + 1)
                    + ": testo di prova per il salvataggio) '\n";
        text += "ET\n";
        const int contents = pdf.add_stream("", text);
        // The page and its annotation refer to each other, so both numbers must be known before
        // either is added. This holds only while the next two add() calls are the page and then
        // the annotation, with no other object added in between.
        const int page = pdf.next_number();
        const int annot = page + 1;
        pdf.add("<< /Type /Page /Parent " + RawPdf::ref(tree) + " /MediaBox [0 0 595 842] /Resources "
                + RawPdf::ref(resources) + " /Contents " + RawPdf::ref(contents) + " /Annots ["
                + RawPdf::ref(annot) + "] >>");
        pdf.add("<< /Type /Annot /Subtype /Square /Rect [60 60 200 120] /C [1 0 0] /P " + RawPdf::ref(page)
                + " /Contents (Nota " + std::to_string(i + 1) + ") >>");
        kids += RawPdf::ref(page) + " ";
    }
    pdf.set(1, "<< /Type /Catalog /Pages " + RawPdf::ref(tree) + " >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    pdf.write(path);
    // next_number() is the number the next object would get, so one less is the highest number in
    // use.
    std::printf("%d pages, %d objects\n", pages, pdf.next_number() - 1);
}

// The clock starts before the document is opened, so the reported time covers both the opening and
// the save. doc is declared after ctx and is therefore released first, while the context still
// exists.
void save(const QString& in, const QString& out)
{
    engine::Context ctx;
    QElapsedTimer clock;
    clock.start();
    engine::PdfDocPtr doc = engine::open_pdf(ctx, in);
    engine::save_document(ctx, doc.get(), out);
    std::printf("engine save: %lld ms\n", static_cast<long long>(clock.elapsed()));
}

// Here the clock starts after the opening, so the time is that of the merge alone, unlike in
// save(). The merged document is not written anywhere.
void dedupe(const QString& in)
{
    engine::Context ctx;
    engine::PdfDocPtr doc = engine::open_pdf(ctx, in);
    QElapsedTimer clock;
    clock.start();
    const engine::DedupeResult r = engine::merge_duplicate_objects(ctx, doc.get());
    std::printf("duplicate merge: %d objects examined, %d merged, %d rounds, %lld ms\n", r.objects, r.merged,
                r.rounds, static_cast<long long>(clock.elapsed()));
}

} // namespace

// A known mode with the wrong number of arguments matches no branch and ends at the usage line
// with exit code 2. Exceptions from the engine give 1, which lets a script tell a bad call from a
// failed run.
int main(int argc, char** argv)
{
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "generate" && argc == 4) {
            generate(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
            return 0;
        }
        if (mode == "save" && argc == 4) {
            save(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
            return 0;
        }
        if (mode == "dedupe" && argc == 3) {
            dedupe(QString::fromLocal8Bit(argv[2]));
            return 0;
        }
        std::fprintf(stderr, "usage: bench_fast_save generate OUT PAGES | save IN OUT | dedupe IN\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_fast_save: %s\n", e.what());
        return 1;
    }
}
