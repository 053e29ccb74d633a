// The merge queue: the PDFs to join, in the order of the merge. Entries hold canonical
// paths, so a file is queued at most once however its path was written.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QListWidget;

class MergeQueueDialog : public QDialog {
    Q_OBJECT
public:
    // initial_file, when present and an existing file, becomes the first entry.
    explicit MergeQueueDialog(const std::optional<QString>& initial_file, QWidget* parent = nullptr);

    QListWidget* list = nullptr;

    void append_path(const QString& path);
    void add_files();
    void remove_selected();
    // -1 moves the selected entries one place up, +1 one place down.
    void move_selected(int direction);
    QStringList paths() const;
    void validate_accept();
};
