// Writes a generated PDF of N A4 pages with a line of text each: bench_make_pdf OUT N
#include "support/fixtures.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: bench_make_pdf OUT N\n");
        return 2;
    }
    make_numbered_pdf(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]));
    return 0;
}
