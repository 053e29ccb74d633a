// The text watermark: one line of translucent red Helvetica on every page, at one of three
// heights. UI-free: the dialog fills WatermarkOptions, the window and the command line call
// apply_watermark.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

enum class WatermarkPosition { Centro, Alto, Basso };

struct WatermarkOptions {
    QString text = QStringLiteral("Tarvelo");
    int size = 48;    // font size in points, 8 to 120
    int opacity = 18; // fill opacity in percent, 5 to 70
    int angle = 35;   // degrees counter-clockwise as seen on the page, -90 to 90
    WatermarkPosition position = WatermarkPosition::Centro;
};

// The labels of the positions, in the dialog's order: "Centro", "Alto", "Basso".
QStringList watermark_position_labels();
// The position named by label (case and surrounding spaces ignored), or nullopt.
std::optional<WatermarkPosition> watermark_position_from_label(const QString& label);
// The baseline's height as a fraction of the page height: 0.5, 0.18, 0.82.
double watermark_baseline_fraction(WatermarkPosition position);

// Writes input with the watermark on every page to output (atomically). Throws EngineError
// with the engine's message; a protected input needs password.
void apply_watermark(const QString& input, const QString& output, const WatermarkOptions& options,
                     const QString& password = {});
