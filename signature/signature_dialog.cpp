/*
 * Builds a form from which the caller reads the signature settings through public widget pointers.
 * The constructor creates the widgets in the order they appear and gives each number its range and
 * starting value. Nothing is checked on acceptance: OK and Cancel go straight to QDialog, so
 * whoever opens the dialog judges whether the path or text is usable.
 */
#include "signature/signature_dialog.h"
#include "app/prompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

namespace {
// The range is set before the value because QSpinBox holds a value inside the range in force. The
// box has no parent yet; the form layout adopts it in addRow.
QSpinBox* spin(int min, int max, int value, const QString& suffix = {})
{
    auto* box = new QSpinBox;
    box->setRange(min, max);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}
} // namespace

SignatureDialog::SignatureDialog(int max_page, QWidget* parent, int default_page) : QDialog(parent)
{
    setWindowTitle("Firma grafica");
    // At least one page, so the spin box and the clamp below never get an upper bound under 1.
    const int pages = std::max(1, max_page);
    auto* form = new QFormLayout(this);

    mode = new QComboBox;
    mode->addItems({"Firma da immagine", "Firma scritta"});
    form->addRow("Tipo firma", mode);

    file = new QLineEdit;
    auto* choose = new QPushButton("Scegli firma PNG/JPG");
    connect(choose, &QPushButton::clicked, this, [this] { pick(); });
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(file);
    file_row->addWidget(choose);
    form->addRow("Immagine firma", file_row);

    text = new QLineEdit;
    text->setPlaceholderText("Scrivi nome e cognome");
    form->addRow("Testo firma", text);

    // Zero or a negative page means page 1, and a page past the end becomes the last one: with 5
    // pages, 0 gives 1 and 9 gives 5.
    const int start_page = default_page <= 0 ? 1 : default_page;
    page = spin(1, pages, std::clamp(start_page, 1, pages));
    form->addRow("Pagina", page);
    width = spin(60, 500, 190, " pt");
    form->addRow("Larghezza firma", width);
    font_size = spin(28, 180, 92);
    form->addRow(QString::fromUtf8("Intensità tratto"), font_size);
    x = spin(0, 2000, 80);
    form->addRow("Distanza da sinistra", x);
    y = spin(0, 2000, 80);
    form->addRow("Distanza dall'alto", y);

    auto* note = new QLabel(QString::fromUtf8(
        "La firma scritta viene generata automaticamente in stile manoscritto, nero, corsivo e con "
        "tratto marcato. Nella schermata successiva puoi trascinarla e ingrandirla o ridurla con il "
        "cursore."));
    note->setWordWrap(true);
    form->addRow(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void SignatureDialog::pick()
{
    // Also reached from the button beside the path field. An empty result leaves the field as it
    // was.
    const QString chosen = prompts().open_file(this, "Scegli firma", QString(), "Immagini (*.png *.jpg *.jpeg)");
    if (!chosen.isEmpty())
        file->setText(chosen);
}
