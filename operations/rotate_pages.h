// Page rotation: turns the chosen pages of a PDF by 90, 180 or 270 degrees clockwise,
// changing only their /Rotate attribute. UI-free.
#pragma once

#include <QString>
#include <QStringList>

struct RotateOptions {
    int angle = 90;                             // 90, 180 or 270
    QString pages = QStringLiteral("tutte");    // a selection for parse_pages
};

struct RotateOutcome {
    int page_count = 0;
    int rotated = 0;
};

// The angles offered, as the prompt lists them.
QStringList rotation_angle_choices();

// Turns the pages of input that options.pages names and writes output atomically. Throws
// PageSelectionError for a bad selection (before anything is written), EngineError for the
// engine's failures; a protected input needs password.
RotateOutcome rotate_pdf_pages(const QString& input, const QString& output, const RotateOptions& options,
                               const QString& password = {});
