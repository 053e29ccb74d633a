// Makes the inputs of the protection and search benchmarks: bench_page_tools_b OUT.pdf PAGES
// writes PAGES A4 pages of 40 text lines each; the word "contratto" appears on every
// seventh page, so a search has hits spread through the document.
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
    const int n = std::atoi(argv[2]);
    std::vector<FixturePage> pages;
    pages.reserve(n);
    for (int i = 1; i <= n; ++i) {
        FixturePage p;
        for (int l = 1; l <= 40; ++l)
            p.lines << QString("Pagina %1, riga %2: testo di esempio per la misura della ricerca").arg(i).arg(l);
        if (i % 7 == 0)
            p.lines[20] = QString("Clausola %1 del contratto di fornitura").arg(i);
        pages.push_back(p);
    }
    make_pdf(QString::fromLocal8Bit(argv[1]), pages);
    return 0;
}
