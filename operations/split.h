// Splitting and extracting: pages of a PDF copied into new files, either one file per
// page in a folder or one file for a whole range. UI-free.
#pragma once

#include "engine/pdf_pages.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace operations {

// start and end as the user gave them (one-based); swapped when start > end.
std::pair<int, int> page_range(int start, int end);

// "pagina_{n}.pdf" and "estratto_pagine_{start}_{end}.pdf".
QString single_page_file_name(int page);
QString extract_file_name(int start, int end);

// Writes each page of start..end (one-based, either order) to folder/pagina_{n}.pdf,
// replacing files of those names; gives the paths written. progress(done, total) is
// called before each page. Throws EngineError; files written before a failure remain.
QStringList split_single_pages(engine::PdfPageSource& source, int start, int end, const QString& folder,
                               const std::function<void(int done, int total)>& progress = {});

// Writes pages start..end (one-based, either order) as one PDF at output, which may be
// the source's own file. Throws EngineError.
void extract_pages(engine::PdfPageSource& source, int start, int end, const QString& output);

} // namespace operations
