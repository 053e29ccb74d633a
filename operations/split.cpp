/*
 * Orders a one-based page range, checks it against the page count and has the source write the
 * pages, one file each or all in one. Both operations pass the same check first, so a range
 * outside the document throws before anything is written. Page numbers stay one-based up to
 * write_pages, which takes zero-based indexes.
 */
#include "operations/split.h"

#include <QDir>

namespace operations {

namespace {
std::pair<int, int> checked_range(const engine::PdfPageSource& source, int start, int end)
{
    // Once ordered, one comparison at each end is enough: 9 and 3 become 3-9, refused in an 8-page
    // document.
    const auto range = page_range(start, end);
    if (range.first < 1 || range.second > source.page_count())
        throw EngineError(QString("pagine %1-%2 fuori dal documento, che ha %3 pagine")
                              .arg(range.first)
                              .arg(range.second)
                              .arg(source.page_count())
                              .toStdString());
    return range;
}
} // namespace

std::pair<int, int> page_range(int start, int end)
{
    return start > end ? std::pair{end, start} : std::pair{start, end};
}

QString single_page_file_name(int page)
{
    return QString("pagina_%1.pdf").arg(page);
}

QString extract_file_name(int start, int end)
{
    return QString("estratto_pagine_%1_%2.pdf").arg(start).arg(end);
}

QStringList split_single_pages(engine::PdfPageSource& source, int start, int end, const QString& folder,
                               const std::function<void(int, int)>& progress)
{
    const auto [first, last] = checked_range(source, start, end);
    const QDir dir(folder);
    if (!dir.exists())
        throw EngineError(("cartella inesistente: " + folder).toStdString());
    QStringList written;
    const int total = last - first + 1;
    for (int n = first; n <= last; ++n) {
        // Reported before the write, so done counts finished pages: 3 to 7 reports 0 to 4 of 5,
        // and the call after the loop reports 5 of 5.
        if (progress)
            progress(n - first, total);
        const QString path = dir.filePath(single_page_file_name(n));
        source.write_pages(n - 1, n - 1, path);
        written << path;
    }
    if (progress)
        progress(total, total);
    return written;
}

void extract_pages(engine::PdfPageSource& source, int start, int end, const QString& output)
{
    const auto [first, last] = checked_range(source, start, end);
    source.write_pages(first - 1, last - 1, output);
}

} // namespace operations
