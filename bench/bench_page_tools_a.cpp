// Writes the benchmark input for the page tools: a document of N pages, each with its own
// lines of text, every tenth with an image and every seventh turned.
//   bench_page_tools_a OUT.pdf PAGES
#include "support/fixtures.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s OUT.pdf PAGINE\n", argv[0]);
        return 2;
    }
    const int n = QString(argv[2]).toInt();
    std::vector<FixturePage> pages;
    pages.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        FixturePage p = i % 3 == 0 ? letter() : a4();
        for (int k = 0; k < 30; ++k)
            p.lines << QString("Pagina %1, riga %2: testo di prova per la compressione e la rotazione.").arg(i + 1).arg(k + 1);
        p.image = i % 10 == 0;
        p.rotate = i % 7 == 0 ? 90 : 0;
        pages.push_back(p);
    }
    make_pdf(QString::fromLocal8Bit(argv[1]), pages);
    return 0;
}
