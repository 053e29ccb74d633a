// "Posiziona e ruota timbro": the chosen page with the stamp over it, to drag, turn and size.
// On acceptance the turned stamp is written to a PNG in the system's temporary folder and
// its rectangle on the page, in points, is in pdf_x, pdf_y, pdf_w, pdf_h.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <optional>

class DraggableRotatableStamp;
class QScrollArea;
class QSlider;
class QSpinBox;

class StampPlacementDialog : public QDialog {
    Q_OBJECT
public:
    // Renders page page_index of pdf_path at once; throws the engine's error when it cannot.
    StampPlacementDialog(const QString& pdf_path, int page_index, const QPixmap& stamp_pixmap, double width_mm = 85,
                         double initial_angle = 0, QWidget* parent = nullptr);

    static double mm_to_pdf_points(double mm);

    double pdf_x = 0, pdf_y = 0, pdf_w = 0, pdf_h = 0;
    double scale = 1;
    std::optional<QString> output_png;

    QSpinBox* width_mm = nullptr;
    QSlider* width_slider = nullptr;
    QSpinBox* angle_spin = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* overlay = nullptr;
    DraggableRotatableStamp* stamp = nullptr;

    void update_stamp_size(int value);
    void update_stamp_angle(int value);
    void sync_angle_from_stamp(int value);
    void accept() override;
};
