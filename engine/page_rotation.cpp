/*
 * Computes page rotations and applies them to chosen pages of a PDF. rotate_pages() opens the
 * input, lets the caller choose indexes from the page count, turns these into object numbers,
 * updates /Rotate on each page object and saves to another file.
 */
#include "engine/page_rotation.h"
#include "engine/page_tool_open.h"
#include "engine/pdf_save.h"

namespace engine {

int normalized_rotation(int raw)
{
    // The remainder keeps the sign in C++, hence the correction: -100 becomes 260, and (260 + 45)
    // / 90 = 3 gives 270. 350 rounds up to 360, which the last line turns into 0.
    int r = raw % 360;
    if (r < 0)
        r += 360;
    r = 90 * ((r + 45) / 90);
    return r >= 360 ? 0 : r;
}

int rotation_after(int current, int angle)
{
    // Added as long long so that two large int values cannot overflow. 90 turned by -180 gives
    // -90, returned as 270.
    const long long sum = (static_cast<long long>(current) + angle) % 360;
    return static_cast<int>(sum < 0 ? sum + 360 : sum);
}

RotationResult rotate_pages(const QString& input, const QString& output, int angle,
                            const std::function<std::vector<int>(int)>& select, const QString& password)
{
    refuse_output_over_input(input, output);
    Context ctx;
    PdfDocPtr doc = open_for_tool(ctx, input, password);
    pdf_document* d = doc.get();

    RotationResult result;
    guarded(ctx, [&] { result.page_count = pdf_count_pages(ctx, d); });
    const std::vector<int> chosen = select(result.page_count);

    const std::vector<int> all = page_object_numbers(ctx, d);
    std::vector<int> numbers;
    numbers.reserve(chosen.size());
    // All indexes are checked before the first page is changed. An index chosen twice is turned
    // and counted twice.
    for (int index : chosen) {
        if (index < 0 || index >= int(all.size()))
            throw EngineError("pagina inesistente: " + std::to_string(index + 1));
        numbers.push_back(all[size_t(index)]);
    }
    for (int num : numbers) {
        guarded(ctx, [&] {
            pdf_obj* page = pdf_new_indirect(ctx, d, num, 0);
            fz_try(ctx)
            {
                // The value may be inherited from a parent node, but the new one is written on the
                // page itself, so sibling pages keep theirs.
                const int raw = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate)));
                pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), rotation_after(normalized_rotation(raw), angle));
            }
            // Dropped on success and on error alike, before the error is passed on to guarded().
            fz_always(ctx) pdf_drop_obj(ctx, page);
            fz_catch(ctx) fz_rethrow(ctx);
        });
        ++result.rotated;
    }
    save_document(ctx, d, output);
    return result;
}

} // namespace engine
