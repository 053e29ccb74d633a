/*
 * Turns the watermark options into the engine's terms and has the engine write the marked copy.
 * The labels offered to the user and the parser that reads them back live together here.
 */
#include "watermark/watermark.h"
#include "engine/watermark_writer.h"

QStringList watermark_position_labels()
{
    // The dialog preselects the first entry, so the order matters; each label must also match a
    // lower-case literal in the parser below.
    return {QStringLiteral("Centro"), QStringLiteral("Alto"), QStringLiteral("Basso")};
}

std::optional<WatermarkPosition> watermark_position_from_label(const QString& label)
{
    const QString l = label.trimmed().toLower();
    if (l == "centro")
        return WatermarkPosition::Centro;
    if (l == "alto")
        return WatermarkPosition::Alto;
    if (l == "basso")
        return WatermarkPosition::Basso;
    return std::nullopt;
}

double watermark_baseline_fraction(WatermarkPosition position)
{
    switch (position) {
    case WatermarkPosition::Alto:
        return 0.18;
    case WatermarkPosition::Basso:
        return 0.82;
    case WatermarkPosition::Centro:
        // Shares the final return, so the function yields 0.5 for a value outside the enum too.
        break;
    }
    return 0.5;
}

void apply_watermark(const QString& input, const QString& output, const WatermarkOptions& options,
                     const QString& password)
{
    engine::WatermarkText mark;
    mark.text = options.text;
    mark.font_size = options.size;
    // Percent to fraction: 18 becomes 0.18.
    mark.opacity = options.opacity / 100.0;
    mark.angle_degrees = options.angle;
    mark.x_from_middle = -140;
    mark.baseline_fraction = watermark_baseline_fraction(options.position);
    engine::write_watermark(input, output, mark, password);
}
