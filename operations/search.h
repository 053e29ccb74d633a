// Text search over the displayed document: which pages contain a term, and the sentence
// that reports them. UI-free.
#pragma once

#include <QString>
#include <vector>

class PdfDocument;

// At most this many page numbers are listed in the results box.
inline constexpr int SEARCH_LISTED_PAGES = 80;

// One-based numbers of the pages of doc whose text contains term, ascending. term is taken
// as given (a term of spaces only is searched). Throws EngineError, also when doc is null.
std::vector<int> search_pages(const PdfDocument* doc, const QString& term);

// "Trovato nelle pagine: 2, 5, 11" with the first SEARCH_LISTED_PAGES numbers, or
// "Nessun risultato trovato." for none.
QString search_results_text(const std::vector<int>& pages);
