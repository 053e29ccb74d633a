/*
 * Builds the stamp designer's form and keeps a live preview in step with it. The controls hold the
 * design's state: design() reads them afresh for each bitmap, so the preview and the pixmap handed
 * out come from the same reading. A control's signal leads to update_preview(), which goes through
 * make_stamp_pixmap() to paint_stamp(). The refreshing signals are connected only once the
 * controls are filled, so the constructor ends by bringing the rows and the preview up to date
 * itself.
 */
#include "stamp/stamp_dialog.h"
#include "app/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

QSpinBox* spin_box(int min, int max, int value, const QString& suffix = {})
{
    auto* s = new QSpinBox;
    // The range comes before the value because a spin box clamps to its current range, 0 to 99 by
    // default: the zoom's start value of 100 would otherwise end as 99.
    s->setRange(min, max);
    s->setSingleStep(1);
    s->setValue(value);
    if (!suffix.isEmpty())
        s->setSuffix(suffix);
    return s;
}

// A slider that mirrors spin: each sets the other's value.
QSlider* paired_slider(QSpinBox* spin)
{
    auto* s = new QSlider(Qt::Horizontal);
    s->setRange(spin->minimum(), spin->maximum());
    s->setSingleStep(1);
    s->setValue(spin->value());
    // The two connections do not loop, since each setter emits valueChanged only on a real change.
    // The ranges must stay equal: a narrower slider would clamp the value and push the clamped one
    // back into the spin box.
    QObject::connect(spin, &QSpinBox::valueChanged, s, &QSlider::setValue);
    QObject::connect(s, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    return s;
}

// Packs several widgets into one form field. The layout reparents them to the returned widget,
// which then owns them.
QWidget* row(std::initializer_list<std::pair<QWidget*, int>> items, bool trailing_stretch = false)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    // Without the layout's default margins the row lines up with the single-widget fields of the
    // form.
    h->setContentsMargins(0, 0, 0, 0);
    for (const auto& [widget, stretch] : items)
        h->addWidget(widget, stretch);
    if (trailing_stretch)
        h->addStretch(1);
    return w;
}

} // namespace

StampDialog::StampDialog(int max_page, QWidget* parent, int default_page) : QDialog(parent)
{
    setWindowTitle("Crea timbro");
    resize(760, 760);
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(QString::fromUtf8(
        "Crea il timbro, scegli il numero di righe, il carattere, il logo, la grandezza complessiva e la "
        "cornice. Nella schermata successiva potrai trascinarlo e ruotarlo direttamente dal timbro."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    // A max_page of 0 or less still gives 1..1, as std::clamp needs a low bound not above the high
    // one. With 3 pages, a default_page of 7 starts at 3.
    const int pages = std::max(1, max_page);
    page = spin_box(1, pages, std::clamp(default_page, 1, pages));
    form->addRow("Pagina", page);

    line_count = spin_box(1, MAX_LINES, 4);
    form->addRow("Numero di righe", line_count);

    // All the rows are made once and later only shown or hidden, so text typed in a row survives
    // lowering the count and raising it again.
    for (int i = 0; i < MAX_LINES; ++i) {
        auto* edit = new QLineEdit;
        edit->setPlaceholderText(QString("Testo riga %1").arg(i + 1));
        auto* label = new QLabel(QString("Riga %1").arg(i + 1));
        form->addRow(label, edit);
        line_edits.push_back(edit);
        line_labels.push_back(label);
    }

    font_combo = new QFontComboBox;
    font_combo->setCurrentFont(QFont("Arial"));
    form->addRow("Font", font_combo);

    emphasize_first = new QCheckBox(QString::fromUtf8("Prima riga più grande e in grassetto"));
    emphasize_first->setChecked(true);
    form->addRow("Stile", emphasize_first);

    logo_path = new QLineEdit;
    // Blocks typing only: pick_logo() and clear_logo() still change the text, and the textChanged
    // they cause refreshes the preview.
    logo_path->setReadOnly(true);
    auto* choose = new QPushButton("Scegli logo");
    auto* remove = new QPushButton("Rimuovi");
    form->addRow("Logo facoltativo", row({{logo_path, 1}, {choose, 0}, {remove, 0}}));

    logo_position = new QComboBox;
    logo_position->addItems({"Sinistra", "Destra"});
    form->addRow("Posizione logo", logo_position);

    logo_gap_mm = spin_box(0, 30, 0, " mm");
    logo_gap_slider = paired_slider(logo_gap_mm);
    form->addRow("Distanza logo-testo (0 = attaccato)", row({{logo_gap_mm, 0}, {logo_gap_slider, 1}}));

    width_mm = spin_box(20, 200, 85, " mm");
    width_slider = paired_slider(width_mm);
    width_slider->setMinimumWidth(260);
    form->addRow("Grandezza totale", row({{width_mm, 0}, {width_slider, 1}}));

    border = new QCheckBox("Mostra cornice");
    border->setChecked(true);
    border_width = spin_box(1, 8, 2);
    form->addRow("Cornice", row({{border, 0}, {new QLabel("Spessore"), 0}, {border_width, 0}}, true));

    initial_angle = spin_box(-180, 180, 0, QString::fromUtf8("°"));
    form->addRow("Angolo iniziale", initial_angle);

    // The zoom affects the preview label alone; design() does not read it.
    preview_zoom = spin_box(25, 200, 100, "%");
    preview_zoom_slider = paired_slider(preview_zoom);
    form->addRow("Zoom anteprima timbro", row({{preview_zoom, 0}, {preview_zoom_slider, 1}}));

    layout->addLayout(form);

    preview = new QLabel;
    preview->setMinimumHeight(180);
    preview->setAlignment(Qt::AlignCenter);
    preview->setStyleSheet("background:#f8fafc; border:1px solid #cbd5e1; border-radius:8px; padding:10px;");
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(preview, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("Posiziona timbro");
    buttons->button(QDialogButtonBox::Cancel)->setText("Annulla");
    layout->addWidget(buttons);

    // page and initial_angle are not connected to this, as neither of them enters the bitmap.
    auto refresh = [this] { update_preview(); };
    connect(line_count, &QSpinBox::valueChanged, this, [this] { update_line_fields(); });
    for (QLineEdit* edit : line_edits)
        connect(edit, &QLineEdit::textChanged, this, refresh);
    connect(font_combo, &QFontComboBox::currentFontChanged, this, refresh);
    connect(emphasize_first, &QCheckBox::toggled, this, refresh);
    connect(logo_path, &QLineEdit::textChanged, this, refresh);
    connect(logo_position, &QComboBox::currentTextChanged, this, refresh);
    connect(logo_gap_mm, &QSpinBox::valueChanged, this, refresh);
    connect(preview_zoom, &QSpinBox::valueChanged, this, refresh);
    connect(border, &QCheckBox::toggled, this, refresh);
    connect(border_width, &QSpinBox::valueChanged, this, refresh);
    connect(width_mm, &QSpinBox::valueChanged, this, refresh);
    connect(choose, &QPushButton::clicked, this, [this] { pick_logo(); });
    connect(remove, &QPushButton::clicked, this, [this] { clear_logo(); });
    // OK goes through the check first, so an empty stamp leaves the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { validate_and_accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The start value of 4 was set before line_count was connected, so rows 5 and 6 have to be
    // hidden here.
    update_line_fields();
    update_preview();
}

// Text in hidden rows is left out, while blank visible rows stay as empty strings: the list is
// always as long as the chosen count.
QStringList StampDialog::active_lines() const
{
    QStringList lines;
    // The index stays in range because line_count cannot exceed MAX_LINES, the number of edits
    // made.
    for (int i = 0; i < line_count->value(); ++i)
        lines << line_edits[i]->text().trimmed();
    return lines;
}

StampDesign StampDialog::design() const
{
    StampDesign d;
    d.lines = active_lines();
    d.font_family = font_combo->currentFont().family();
    d.emphasize_first = emphasize_first->isChecked();
    d.logo_path = logo_path->text();
    // Compares the shown text, so renaming this entry in the constructor needs the same change
    // here; any other text means right.
    d.logo_left = logo_position->currentText() == "Sinistra";
    d.logo_gap_mm = logo_gap_mm->value();
    d.width_mm = width_mm->value();
    d.border = border->isChecked();
    d.border_width = border_width->value();
    return d;
}

QPixmap StampDialog::make_stamp_pixmap(std::optional<int> target_width_px) const
{
    return QPixmap::fromImage(paint_stamp(design(), target_width_px));
}

QFont StampDialog::_fit_font(const QString& family, const QString& text, int max_width, int max_height, bool bold)
{
    return fit_stamp_font(family, text, max_width, max_height, bold);
}

void StampDialog::update_line_fields()
{
    for (int i = 0; i < MAX_LINES; ++i) {
        const bool active = i < line_count->value();
        line_edits[i]->setEnabled(active);
        line_edits[i]->setVisible(active);
        line_labels[i]->setVisible(active);
    }
    // The number of lines is part of the design, so the bitmap has to be painted again.
    update_preview();
}

void StampDialog::update_preview()
{
    try {
        // The requested width follows the millimetres: 85 mm asks for 620 pixels, 170 mm for 1240.
        // The layout raises requests below 640, so stamps up to 87 mm are painted equally wide.
        const QPixmap bitmap = make_stamp_pixmap(int(620 * (width_mm->value() / 85.0)));
        const double zoom = preview_zoom->value() / 100.0;
        QPixmap shown = bitmap.scaledToWidth(std::max(80, int(bitmap.width() * zoom)), Qt::SmoothTransformation);
        // The style sheet's padding and border take 22 of these 24 pixels. The floors of 200 and
        // 120 keep a usable area while the label is still small.
        const int avail_w = std::max(200, preview->width() - 24);
        const int avail_h = std::max(120, preview->height() - 24);
        // The image may exceed the area by up to 1.8 times before it is shrunk, so zooming in
        // still has an effect. With 700 pixels available, the limit is 1260 wide.
        if (shown.width() > 1.8 * avail_w || shown.height() > 1.8 * avail_h)
            shown = shown.scaled(int(1.8 * avail_w), int(1.8 * avail_h), Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        preview->setPixmap(shown);
    } catch (const std::exception& e) {
        // The text replaces the old pixmap, and the next change of a control tries again.
        preview->setText("Anteprima non disponibile: " + QString::fromUtf8(e.what()));
    }
}

void StampDialog::pick_logo()
{
    const QString path = prompts().open_file(this, "Scegli il logo del timbro", QString(),
                                             "Immagini (*.png *.jpg *.jpeg *.bmp *.webp)");
    // An empty path keeps the logo chosen before; removing it is left to clear_logo().
    if (!path.isEmpty())
        logo_path->setText(path);
}

void StampDialog::clear_logo()
{
    logo_path->clear();
}

void StampDialog::validate_and_accept()
{
    // These lines are already trimmed, so a row holding only spaces counts as empty.
    const QStringList lines = active_lines();
    const bool any_text = std::any_of(lines.begin(), lines.end(), [](const QString& s) { return !s.isEmpty(); });
    if (!any_text && logo_path->text().isEmpty()) {
        prompts().warning(this, "Timbro vuoto", "Inserisci almeno una riga di testo oppure scegli un logo.");
        return;
    }
    accept();
}

void StampDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Runs once control is back in the event loop, so that the label's new size is measured.
    // Passing this as context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] { update_preview(); });
}
