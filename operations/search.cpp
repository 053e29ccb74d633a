/*
 * Gets the matching page indexes from the engine, shifts them to the page numbers a user sees, and
 * joins such numbers into the sentence for the results box.
 */
#include "operations/search.h"
#include "engine/text_search.h"

#include <QStringList>

std::vector<int> search_pages(const PdfDocument* doc, const QString& term)
{
    if (!doc)
        throw EngineError("nessun documento leggibile è aperto nel visualizzatore");
    std::vector<int> pages = pages_containing(*doc, term);
    for (int& p : pages)
        ++p;
    return pages;
}

QString search_results_text(const std::vector<int>& pages)
{
    if (pages.empty())
        return "Nessun risultato trovato.";
    QStringList numbers;
    // With 100 matches the first 80 are listed; with 3, all 3.
    const size_t listed = std::min(pages.size(), size_t(SEARCH_LISTED_PAGES));
    for (size_t i = 0; i < listed; ++i)
        numbers << QString::number(pages[i]);
    return "Trovato nelle pagine: " + numbers.join(", ");
}
