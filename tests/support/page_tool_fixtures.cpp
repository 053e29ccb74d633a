#include "support/page_tool_fixtures.h"
#include "support/fixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>

std::vector<WordBox> poppler_words(const QString& pdf)
{
    const QString xml = run_program("pdftotext", {"-bbox", pdf, "-"});
    std::vector<WordBox> words;
    int page = -1;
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
    run_program("pdftoppm", {"-r", QString::number(dpi), "-f", n, "-l", n, "-singlefile", "-png", pdf, base});
    return QImage(base + ".png").convertToFormat(QImage::Format_RGB888);
}
