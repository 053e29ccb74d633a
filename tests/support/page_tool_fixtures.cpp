/*
 * Writes a hand-assembled PDF whose pages inherit attributes, and reads PDFs back through
 * poppler's command-line tools. The writer notes the byte offset of each object while appending,
 * because the cross-reference table needs them. The readers start a tool with run_program, then
 * pick values out of its text output with a regular expression or load the PNG it wrote. Output
 * without a match gives an empty list.
 */
#include "support/page_tool_fixtures.h"
#include "support/fixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>

void make_nested_tree_pdf(const QString& path)
{
    auto stream = [](const QByteArray& body) {
        return "<< /Length " + QByteArray::number(body.size()) + " >>\nstream\n" + body + "\nendstream";
    };
    // An object's number is its place in this list, counted from 1, so inserting an entry means
    // renumbering the references after it. The first content stream halves and shifts its
    // coordinates: 144, 1400 lands at 144 * 0.5 + 30 = 102 and 1400 * 0.5 + 40 = 740, with 24 pt
    // text shown at 12 pt.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 3 /Rotate 90 /MediaBox [0 0 595.28 841.89] "
        "/Resources << /Font << /F1 9 0 R >> >> >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 3 0 R /Contents 7 0 R >>",
        "<< /Type /Page /Parent 3 0 R /Rotate 0 /Contents 8 0 R >>",
        "<< /Type /Page /Parent 2 0 R /Contents 10 0 R >>",
        stream("0.5 0 0 0.5 30 40 cm BT /F1 24 Tf 144 1400 Td (Uno) Tj ET"),
        stream("BT /F1 12 Tf 72 700 Td (Due) Tj ET"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        stream("BT /F1 12 Tf 72 700 Td (Tre) Tj ET"),
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so that it points at the object's number.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table also counts the free entry 0, so ten objects give 11 here and in /Size. Each entry
    // must be exactly 20 bytes, which the trailing space before the newline completes.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    write_bytes(path, pdf);
}

std::vector<WordBox> poppler_words(const QString& pdf, bool crop_box)
{
    QStringList args = {"-bbox", pdf, "-"};
    // Options have to come before the file name.
    if (crop_box)
        args.prepend("-cropbox");
    const QString xml = run_program("pdftotext", args);
    std::vector<WordBox> words;
    int page = -1;
    // Matches page starts as well as words, in document order, so counting the page starts tells
    // which page a word belongs to.
    static const QRegularExpression tag(
        "<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        words.push_back({page, m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

std::vector<int> poppler_rotations(const QString& pdf)
{
    // With a page range pdfinfo prints a numbered "Page N rot:" line per page, the form matched
    // below; the high last page covers the whole document.
    const QString info = run_program("pdfinfo", {"-f", "1", "-l", "100000", pdf});
    std::vector<int> rotations;
    static const QRegularExpression rot("Page\\s+\\d+ rot:\\s+(\\d+)");
    for (auto it = rot.globalMatch(info); it.hasNext();)
        rotations.push_back(it.next().captured(1).toInt());
    return rotations;
}

QImage poppler_render(const QString& pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("page");
    const QString n = QString::number(page + 1);
    // Poppler counts pages from 1. With -singlefile the output is exactly base + ".png", without a
    // page number in the name.
    run_program("pdftoppm", {"-r", QString::number(dpi), "-f", n, "-l", n, "-singlefile", "-png", pdf, base});
    return QImage(base + ".png").convertToFormat(QImage::Format_RGB888);
}
