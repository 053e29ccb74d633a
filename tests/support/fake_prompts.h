// Scripted Prompts for headless tests: answers are queued in order, every box shown is
// recorded with its kind, title and text.
#pragma once

#include "app/prompts.h"

#include <QDialog>
#include <QVariant>
#include <deque>
#include <functional>
#include <optional>

struct ShownPrompt {
    QString kind;  // "warning", "information", "critical", "question", "get_text", ...
    QString title;
    QString text;  // message text, or the label of an input
};

class FakePrompts : public Prompts {
public:
    FakePrompts() { install_prompts(this); }
    ~FakePrompts() override { install_prompts(nullptr); }

    // Answers, consumed in order by the calls that need one. An unanswered call fails the
    // test (QFAIL-like: recorded in unexpected) and behaves as a cancel.
    std::deque<std::optional<QString>> texts;      // get_text, get_item (nullopt = cancel)
    std::deque<std::optional<int>> ints;           // get_int
    std::deque<bool> answers;                      // question
    std::deque<QString> files;                     // open_file, save_file, existing_directory ("" = cancel)
    std::deque<QStringList> file_lists;            // open_files
    // exec_dialog: each handler gets the dialog, may set its fields, and returns the result
    std::deque<std::function<int(QDialog&)>> dialogs;

    std::vector<ShownPrompt> shown;
    QStringList unexpected; // calls that found no scripted answer

    const ShownPrompt* last(const QString& kind = {}) const;
    int count(const QString& kind) const;

    void warning(QWidget*, const QString& title, const QString& text) override;
    void information(QWidget*, const QString& title, const QString& text) override;
    void critical(QWidget*, const QString& title, const QString& text) override;
    bool question(QWidget*, const QString& title, const QString& text) override;
    std::optional<QString> get_text(QWidget*, const QString& title, const QString& label,
                                    const QString& initial, bool password) override;
    std::optional<QString> get_item(QWidget*, const QString& title, const QString& label,
                                    const QStringList& items, int current) override;
    std::optional<int> get_int(QWidget*, const QString& title, const QString& label, int value, int min,
                               int max, int step) override;
    QString open_file(QWidget*, const QString& title, const QString& dir, const QString& filter) override;
    QStringList open_files(QWidget*, const QString& title, const QString& dir, const QString& filter) override;
    QString save_file(QWidget*, const QString& title, const QString& suggested, const QString& filter) override;
    QString existing_directory(QWidget*, const QString& title, const QString& dir) override;
    int exec_dialog(QDialog& dialog) override;

    // What the last save_file proposed, and the last get_text's echo mode.
    QString last_suggested;

private:
    std::optional<QString> next_text();

public:
    bool last_text_was_password = false;
};
