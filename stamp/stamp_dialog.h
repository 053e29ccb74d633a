// "Crea timbro": the stamp designer, with a live preview of the stamp bitmap.
#pragma once

#include "stamp/stamp_design.h"

#include <QDialog>
#include <QPixmap>
#include <QStringList>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

class StampDialog : public QDialog {
    Q_OBJECT
public:
    StampDialog(int max_page, QWidget* parent = nullptr, int default_page = 1);

    QSpinBox* page = nullptr;
    QSpinBox* line_count = nullptr;
    std::vector<QLineEdit*> line_edits;
    std::vector<QLabel*> line_labels;
    QFontComboBox* font_combo = nullptr;
    QCheckBox* emphasize_first = nullptr;
    QLineEdit* logo_path = nullptr;
    QComboBox* logo_position = nullptr;
    QSpinBox* logo_gap_mm = nullptr;
    QSlider* logo_gap_slider = nullptr;
    QSpinBox* width_mm = nullptr;
    QSlider* width_slider = nullptr;
    QCheckBox* border = nullptr;
    QSpinBox* border_width = nullptr;
    QSpinBox* initial_angle = nullptr;
    QSpinBox* preview_zoom = nullptr;
    QSlider* preview_zoom_slider = nullptr;
    QLabel* preview = nullptr;

    // The stamp bitmap; without target_width_px 300 pixels per inch of width_mm. The width is
    // clamped to 640..2600 pixels.
    QPixmap make_stamp_pixmap(std::optional<int> target_width_px = std::nullopt) const;
    QStringList active_lines() const;
    // What the controls say, as the painting core takes it.
    StampDesign design() const;
    static QFont _fit_font(const QString& family, const QString& text, int max_width, int max_height,
                           bool bold = false);

    void update_line_fields();
    void update_preview();
    void pick_logo();
    void clear_logo();
    void validate_and_accept();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
