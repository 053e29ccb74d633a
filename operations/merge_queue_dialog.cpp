/*
 * Lets the user build an ordered queue of PDFs to merge. The list widget is the only store: a row
 * carries its canonical path under Qt::UserRole, which append_path compares to refuse duplicates
 * and paths() reads back in row order. Nothing is merged here; the OK button goes through
 * validate_accept, and paths() gives the resulting queue.
 */
#include "operations/merge_queue_dialog.h"
#include "app/prompts.h"
#include "operations/merge.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The operating system's final path; a file that does not exist (yet) keeps its
// absolute, cleaned path.
QString canonical_path(const QString& path)
{
    const QFileInfo info(path);
    // Empty for a missing file, hence the fallback. Links and dot segments are resolved, so
    // dir/a.pdf and dir/../dir/a.pdf give one string, which the duplicate test relies on.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

MergeQueueDialog::MergeQueueDialog(const std::optional<QString>& initial_file, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Unisci PDF");
    resize(680, 480);
    auto* layout = new QVBoxLayout(this);

    auto* hint = new QLabel(QString::fromUtf8("Aggiungi i PDF alla coda nell'ordine desiderato. Il documento "
                                              "aperto può essere inserito automaticamente come primo file."));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list, 1);

    auto* row = new QHBoxLayout;
    auto* add = new QPushButton("+ Aggiungi PDF");
    auto* up = new QPushButton(QString::fromUtf8("▲ Su"));
    auto* down = new QPushButton(QString::fromUtf8("▼ Giù"));
    auto* remove = new QPushButton("Rimuovi");
    auto* clear = new QPushButton("Svuota");
    for (QPushButton* b : {add, up, down, remove, clear}) {
        // Push buttons in a dialog are auto-default, so Enter could otherwise press one of these
        // instead of OK.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, [this] { add_files(); });
    connect(up, &QPushButton::clicked, this, [this] { move_selected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move_selected(+1); });
    connect(remove, &QPushButton::clicked, this, [this] { remove_selected(); });
    connect(clear, &QPushButton::clicked, list, &QListWidget::clear);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("Unisci e salva");
    layout->addWidget(buttons);
    // Not connected straight to accept(), so a queue that is too short keeps the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { validate_accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A path that is not an existing file is passed over without a message and the queue starts
    // empty.
    if (initial_file && QFileInfo(*initial_file).isFile())
        append_path(*initial_file);
}

void MergeQueueDialog::append_path(const QString& path)
{
    const QString canonical = canonical_path(path);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == canonical)
            return;
    // A negative count, as for a file that needs a password, is shown as a question mark and the
    // file is queued all the same.
    const int pages = operations::queue_page_count(canonical);
    const QString count = pages >= 0 ? QString::number(pages) : QStringLiteral("?");
    auto* item = new QListWidgetItem(QString::fromUtf8("%1   —   %2 pagine").arg(QFileInfo(canonical).fileName(), count));
    item->setToolTip(canonical);
    item->setData(Qt::UserRole, canonical);
    list->addItem(item);
}

void MergeQueueDialog::add_files()
{
    const QStringList chosen = prompts().open_files(this, "Aggiungi PDF alla coda", {}, "PDF (*.pdf)");
    for (const QString& path : chosen)
        append_path(path);
}

void MergeQueueDialog::remove_selected()
{
    // Deleting an item also takes it out of the list widget. selectedItems() returned a separate
    // list, so the loop is not disturbed by the vanishing rows.
    for (QListWidgetItem* item : list->selectedItems())
        delete item;
}

// Moves the selected rows one place, up for -1 and down for +1, and keeps their order among
// themselves.
void MergeQueueDialog::move_selected(int direction)
{
    if (direction != -1 && direction != 1)
        return;
    std::vector<int> rows;
    for (QListWidgetItem* item : list->selectedItems())
        rows.push_back(list->row(item));
    // the entry nearest the end it moves toward goes first
    std::sort(rows.begin(), rows.end());
    if (direction > 0)
        std::reverse(rows.begin(), rows.end());
    // A selected entry never passes another selected entry: a block that already
    // touches the end stays where it is, whole, instead of having its entries swapped.
    int bound = direction < 0 ? 0 : list->count() - 1;
    // Moving up with rows 0, 1 and 3 selected: row 0 stays and bound becomes 1, row 1 stays and
    // bound becomes 2, row 3 goes to 2. A move only exchanges two neighbouring rows, so the rows
    // still to be handled keep their numbers.
    for (const int row : rows) {
        const int target = direction < 0 ? std::max(row - 1, bound) : std::min(row + 1, bound);
        bound = direction < 0 ? target + 1 : target - 1;
        if (target == row)
            continue;
        // takeItem hands the item over to this function until insertItem gives it back to the
        // list.
        QListWidgetItem* item = list->takeItem(row);
        list->insertItem(target, item);
        // Taking the row out loses its selection; setting it again lets repeated clicks move the
        // same entries.
        item->setSelected(true);
    }
}

QStringList MergeQueueDialog::paths() const
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->data(Qt::UserRole).toString();
    return out;
}

void MergeQueueDialog::validate_accept()
{
    // Duplicates were refused by append_path, so two rows mean two different paths.
    if (list->count() < 2) {
        prompts().warning(this, "Unisci PDF", "Aggiungi almeno due PDF alla coda.");
        return;
    }
    accept();
}
