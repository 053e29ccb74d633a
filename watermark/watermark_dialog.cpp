/*
 * Builds the watermark form from a default WatermarkOptions and reads the widgets back into a new
 * one on request. The size has two linked controls, a spin box and a slider; only the spin box is
 * read.
 */
#include "watermark/watermark_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

WatermarkDialog::WatermarkDialog(QWidget* parent) : QDialog(parent)
{
    const WatermarkOptions defaults;
    setWindowTitle("Filigrana testo");
    auto* form = new QFormLayout(this);

    text = new QLineEdit(defaults.text, this);
    form->addRow("Testo", text);

    size = new QSpinBox(this);
    size->setRange(8, 120);
    size->setValue(defaults.size);
    size_slider_live = new QSlider(Qt::Horizontal, this);
    // Must equal the spin box's range: a narrower slider would clip the value it receives and send
    // the clipped one back.
    size_slider_live->setRange(8, 120);
    size_slider_live->setValue(defaults.size);
    size_slider_live->setMinimumWidth(220);
    size_slider_live->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // setValue emits only on a change, so the two cannot chase each other
    connect(size, &QSpinBox::valueChanged, size_slider_live, &QSlider::setValue);
    connect(size_slider_live, &QSlider::valueChanged, size, &QSpinBox::setValue);
    auto* size_row = new QHBoxLayout;
    size_row->addWidget(size);
    size_row->addWidget(size_slider_live, 1);
    form->addRow("Dimensione", size_row);

    opacity = new QSlider(Qt::Horizontal, this);
    opacity->setRange(5, 70);
    opacity->setValue(defaults.opacity);
    form->addRow(QString::fromUtf8("Opacità"), opacity);

    angle = new QSpinBox(this);
    angle->setRange(-90, 90);
    // Set after the range, because a new QSpinBox spans 0 to 99 and would turn a negative default
    // into 0.
    angle->setValue(defaults.angle);
    form->addRow("Angolo", angle);

    position = new QComboBox(this);
    position->addItems(watermark_position_labels());
    // Index 0 is Centro, which matches the struct's default but isn't taken from it; changing that
    // default means changing this line too.
    position->setCurrentIndex(0);
    form->addRow("Posizione", position);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

WatermarkOptions WatermarkDialog::options() const
{
    WatermarkOptions o;
    o.text = text->text();
    o.size = size->value();
    o.opacity = opacity->value();
    o.angle = angle->value();
    // The choice travels as label text, so reordering the list can't change its meaning; text the
    // parser doesn't know falls back to Centro.
    o.position = watermark_position_from_label(position->currentText()).value_or(WatermarkPosition::Centro);
    return o;
}
