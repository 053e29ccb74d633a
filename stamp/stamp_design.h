// The stamp bitmap, independent of any widget: the layout arithmetic, the font fitting and
// the painting. The designer dialog and the command line paint the same stamp through it.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

inline constexpr int MAX_LINES = 6;

// What the designer's controls say.
struct StampDesign {
    QStringList lines;            // the active lines, trimmed; empty ones keep their band
    QString font_family = "Arial";
    bool emphasize_first = true;
    QString logo_path;            // empty: no logo
    bool logo_left = true;        // "Sinistra"
    int logo_gap_mm = 0;
    int width_mm = 85;
    bool border = true;
    int border_width = 2;
};

// One text band of the column.
struct StampBand {
    QRect rect;
    QString text;
    bool bold = false;
    int fit_width = 0;  // limits handed to fit_stamp_font
    int fit_height = 0;
};

// Every whole-pixel figure of a stamp bitmap.
struct StampLayout {
    int width = 0, height = 0;
    int margin = 0;
    int pen = 0;
    int inset = 0;
    QRect frame;        // the rectangle stroked when the frame is on
    QRect inner;
    bool has_logo = false;
    QRect logo_box;     // empty without a logo
    int gap = 0;
    QRect column;       // the text column
    Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    std::vector<StampBand> bands;
};

// 300 pixels per inch of width_mm, truncated.
int default_stamp_width_px(int width_mm);

// The layout for a bitmap of about requested_width pixels (clamped to 640..2600); has_logo
// tells whether a logo image could be loaded.
StampLayout stamp_layout(const StampDesign& design, int requested_width, bool has_logo);

// The largest whole point size (at least 5) at which text fits max_width x max_height pixels,
// found by binary search; empty text is measured as one space.
QFont fit_stamp_font(const QString& family, const QString& text, int max_width, int max_height, bool bold = false);

// Paints the stamp: transparent outside what is drawn. Without target_width the width is
// 300 pixels per inch of design.width_mm. A logo path that does not load is ignored.
QImage paint_stamp(const StampDesign& design, std::optional<int> target_width = std::nullopt);
