// "Posiziona e ridimensiona firma": the chosen page rendered 760 pixels wide with the
// signature over it, dragged into place and sized with a slider whose value is the
// signature's width in points. After acceptance pdf_x/pdf_y/pdf_w/pdf_h hold its place on
// the page. Building it renders the page and throws EngineError when the engine cannot.
#pragma once

#include "signature/signature_core.h"

#include <QDialog>
#include <QPointF>
#include <optional>

class QLabel;
class QSlider;
class DraggableSignature;

class SignaturePlacementDialog : public QDialog {
    Q_OBJECT
public:
    // initial_position: where the signature image starts, in points from the page's top-left
    // corner (held inside the page picture).
    SignaturePlacementDialog(const QString& pdf_path, int page_index, const std::optional<QString>& text,
                             int font_size = 92, const std::optional<QString>& image_path = std::nullopt,
                             double initial_width = 190, QWidget* parent = nullptr,
                             QPointF initial_position = QPointF(80, 80));

    double pdf_x = 80;
    double pdf_y = 80;
    double pdf_w = 190;
    double pdf_h = 60;
    double scale = 1;
    std::optional<QString> text;
    std::optional<QString> image_path;
    QSlider* size_slider = nullptr;
    QLabel* size_value = nullptr;
    QWidget* overlay = nullptr;
    DraggableSignature* sig = nullptr;

    void update_signature_size(int value);
    void accept() override;
    // The typed signature at the preview's width as a PNG file, with pdf_w and pdf_h; absent
    // when there is no text, no image or the PNG cannot be written. Throws when the
    // temporary file cannot be created.
    std::optional<SignatureFile> export_text_signature_png();

private:
    double page_width_ = 0;
    QPointF start_;
    QPoint start_widget_pos_; // where the widget and its image were put at the start
    QPoint start_image_pos_;
};
