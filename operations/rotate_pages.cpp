/*
 * Refuses angles other than the three offered, then lets the engine rotate the pages that the
 * typed selection names.
 */
#include "operations/rotate_pages.h"
#include "engine/engine_error.h"
#include "engine/page_rotation.h"
#include "operations/page_selection.h"

QStringList rotation_angle_choices()
{
    return {QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")};
}

RotateOutcome rotate_pdf_pages(const QString& input, const QString& output, const RotateOptions& options,
                               const QString& password)
{
    if (options.angle != 90 && options.angle != 180 && options.angle != 270)
        throw EngineError("angolo non valido: " + std::to_string(options.angle) + " (ammessi 90, 180, 270)");
    const QString pages = options.pages;
    // The selection can be read only once the page count is known, hence the callback: "5-8" in a
    // 6-page document gives indexes 4 and 5.
    const engine::RotationResult r = engine::rotate_pages(
        input, output, options.angle, [&](int total) { return parse_pages(pages, total); }, password);
    return {r.page_count, r.rotated};
}
