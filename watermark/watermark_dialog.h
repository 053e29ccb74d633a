// "Filigrana testo": the watermark's text, size, opacity, angle and position. Built afresh
// for each use, starting from the defaults; the caller reads options() after acceptance.
#pragma once

#include "watermark/watermark.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;
class QSlider;
class QComboBox;

class WatermarkDialog : public QDialog {
    Q_OBJECT
public:
    explicit WatermarkDialog(QWidget* parent = nullptr);

    QLineEdit* text = nullptr;
    QSpinBox* size = nullptr;
    QSlider* size_slider_live = nullptr;
    QSlider* opacity = nullptr;
    QSpinBox* angle = nullptr;
    QComboBox* position = nullptr;

    WatermarkOptions options() const;
};
