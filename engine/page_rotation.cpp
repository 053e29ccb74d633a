#include "engine/page_rotation.h"
#include "engine/page_tool_open.h"
#include "engine/pdf_save.h"

namespace engine {

int normalized_rotation(int raw)
{
    int r = raw % 360;
    if (r < 0)
        r += 360;
    r = 90 * ((r + 45) / 90);
    return r >= 360 ? 0 : r;
}

int rotation_after(int current, int angle)
{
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

    {
        PageMap map(ctx, d);
        for (int index : chosen) {
            if (index < 0 || index >= result.page_count)
                throw EngineError("pagina inesistente: " + std::to_string(index + 1));
            guarded(ctx, [&] {
                pdf_obj* page = pdf_lookup_page_obj(ctx, d, index);
                const int raw = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate)));
                pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), rotation_after(normalized_rotation(raw), angle));
            });
            ++result.rotated;
        }
    }
    save_document(ctx, d, output);
    return result;
}

} // namespace engine
