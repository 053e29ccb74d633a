// Merging: the pages of several PDFs, in queue order, written as one new unencrypted PDF.
// UI-free; the window and the command line supply the password answers.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace operations {

struct MergeOptions {
    QStringList inputs; // in merge order
    QString output;
    // Asked once for each input that needs an opening password, with its file name;
    // nullopt means the user gave none.
    std::function<std::optional<QString>(const QString& name)> ask_password;
    // Called before input done (0-based) of total is read, and with done == total
    // before the save.
    std::function<void(int done, int total)> progress;
};

struct MergeResult {
    int pages = 0;
};

// Reads every input (one open at a time, each closed before the next and all before
// the save), then writes the output atomically; nothing is written when an input
// fails. Throws EngineError with the failure's text ("Password non valida per {name}"
// for a missing or wrong password).
MergeResult merge_pdfs(const MergeOptions& options);

// The page count of a file for the queue, or -1 when it cannot be read without a password.
int queue_page_count(const QString& path);

} // namespace operations
