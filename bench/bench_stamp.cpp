// Input generator for bench/run_stamp.sh: bench_stamp OUT.pdf PAGES writes a document of
// PAGES A4 pages, each with a line of text.
#include "support/fixtures.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: bench_stamp OUT.pdf PAGINE\n");
        return 2;
    }
    make_numbered_pdf(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]));
    return 0;
}
