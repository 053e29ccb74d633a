/*
 * Gives the page tools their common first steps: opening the input with errors a user can read,
 * refusing to write over that input, and listing the object numbers of all pages.
 */
#include "engine/page_tool_open.h"
#include "engine/atomic_file.h"

#include <QFileInfo>
#include <algorithm>

namespace engine {

PdfDocPtr open_for_tool(fz_context* ctx, const QString& path, const QString& password)
{
    try {
        // PasswordRequired covers both a missing and a wrong password; whether password is empty
        // tells which message fits. Other errors pass through unchanged.
        return open_pdf_authenticated(ctx, path, password);
    } catch (const PasswordRequired&) {
        if (password.isEmpty())
            throw EngineError("il documento è protetto: serve la password di apertura");
        throw EngineError("la password di apertura non è corretta");
    }
}

void refuse_output_over_input(const QString& input, const QString& output)
{
    // Absolute names are compared too, so a relative and a full spelling of the same path are
    // refused.
    if (same_file(input, output)
        || QFileInfo(input).absoluteFilePath() == QFileInfo(output).absoluteFilePath())
        throw EngineError("il file di destinazione coincide con il documento di lavoro: scegliere un altro nome");
}

namespace {

// Plain C-style walk, run inside fz_try: no C++ objects, bounded depth against cycles.
void walk_pages(fz_context* ctx, pdf_obj* node, int depth, int* out, int cap, int* filled)
{
    // cap + 1 marks a failed walk: the same test then ends all pending calls, and the caller sees
    // a number different from the page count.
    if (depth > 64 || *filled > cap) {
        *filled = cap + 1;
        return;
    }
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    // A node with a Kids array counts as a branch, unless its Type says it is a page.
    if (pdf_is_array(ctx, kids) && !pdf_name_eq(ctx, pdf_dict_get(ctx, node, PDF_NAME(Type)), PDF_NAME(Page))) {
        const int n = pdf_array_len(ctx, kids);
        for (int k = 0; k < n && *filled <= cap; ++k)
            walk_pages(ctx, pdf_array_get(ctx, kids, k), depth + 1, out, cap, filled);
        return;
    }
    // A page written directly inside Kids has no object number, so it makes the walk fail.
    const int num = pdf_is_indirect(ctx, node) ? pdf_to_num(ctx, node) : 0;
    // A leaf beyond cap is counted but not stored: with 3 pages declared and 4 found, filled ends
    // at 4 and out is not overrun.
    if (*filled < cap)
        out[*filled] = num;
    if (num <= 0)
        *filled = cap + 1;
    else
        ++*filled;
}

} // namespace

std::vector<int> page_object_numbers(fz_context* ctx, pdf_document* doc)
{
    int count = 0;
    guarded(ctx, [&] { count = pdf_count_pages(ctx, doc); });
    std::vector<int> numbers(size_t(std::max(count, 0)), 0);
    int* out = numbers.data();
    int filled = 0;
    guarded(ctx, [&] {
        pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
        if (root)
            walk_pages(ctx, root, 0, out, count, &filled);
    });
    // The tree and the declared count disagree, so whatever the walk stored is overwritten by one
    // lookup per page.
    if (filled != count) {
        for (int i = 0; i < count; ++i)
            guarded(ctx, [&] { out[i] = pdf_to_num(ctx, pdf_lookup_page_obj(ctx, doc, i)); });
    }
    return numbers;
}

} // namespace engine
