/*
 * Builds the form with the range preset to the whole document. The chosen values stay in the
 * public widgets, to be read after the dialog closes.
 */
#include "operations/split_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

SplitDialog::SplitDialog(int max_page, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Dividi PDF");
    auto* form = new QFormLayout(this);

    start = new QSpinBox;
    start->setRange(1, max_page);
    start->setValue(1);
    end = new QSpinBox;
    // Each box is limited on its own, so the start may exceed the end; page_range puts such a pair
    // in order.
    end->setRange(1, max_page);
    end->setValue(max_page);
    single_pages = new QCheckBox("Salva ogni pagina come file singolo");

    // Adding the rows also gives the widgets to the dialog, which deletes them.
    form->addRow("Pagina iniziale", start);
    form->addRow("Pagina finale", end);
    form->addRow(single_pages);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
