// Writes the signature benchmark's input: bench_signature_input OUT N (N A4 pages of text).
#include "support/fixtures.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: bench_signature_input OUT N\n");
        return 2;
    }
    make_numbered_pdf(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]));
    return 0;
}
