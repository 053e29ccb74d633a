/*
 * Runs MuPDF's search on one page after another and collects the indexes of those with at least
 * one hit.
 */
#include "engine/text_search.h"
#include "engine/pdf_document_impl.h"

using namespace engine;

std::vector<int> pages_containing(const PdfDocument& doc, const QString& term)
{
    fz_context* ctx = doc.impl()->ctx;
    pdf_document* pdf = doc.impl()->doc.get();
    // Kept in a named variable so that the UTF-8 bytes behind cneedle outlive the whole loop.
    const QByteArray needle = term.toUtf8();
    const char* cneedle = needle.constData();
    std::vector<int> pages;
    const int n = doc.page_count();
    for (int i = 0; i < n; ++i) {
        PagePtr page = load_page(ctx, pdf, i);
        fz_page* p = page.get();
        int hits = 0;
        fz_quad quad;
        // one quad is enough to know the page matches
        guarded(ctx, [&] { hits = fz_search_page(ctx, p, cneedle, nullptr, &quad, 1); });
        if (hits > 0)
            pages.push_back(i);
    }
    return pages;
}
