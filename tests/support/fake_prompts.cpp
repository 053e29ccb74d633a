/*
 * Answers prompts from queues filled by the test. Each call first records what would have been
 * shown, then takes the front of its queue; with an empty queue it notes the call in unexpected
 * and returns a cancel. Some queues are shared, texts by get_text and get_item, files by
 * open_file, save_file and existing_directory, so answers must be queued in the order the calls
 * will come.
 */
#include "support/fake_prompts.h"

// The queue must not be empty; both callers check first. A queued nullopt is a cancel, while a
// queued empty string comes back as an empty answer.
std::optional<QString> FakePrompts::next_text()
{
    const bool cancelled = !texts.front().has_value();
    const QString value = cancelled ? QString() : *texts.front();
    texts.pop_front();
    if (cancelled)
        return std::nullopt;
    return value;
}

// Searches from the newest; an empty kind matches any prompt. The pointer leads into the shown
// vector, so it may dangle once another prompt is recorded.
const ShownPrompt* FakePrompts::last(const QString& kind) const
{
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (kind.isEmpty() || it->kind == kind)
            return &*it;
    return nullptr;
}

int FakePrompts::count(const QString& kind) const
{
    int n = 0;
    for (const auto& s : shown)
        n += s.kind == kind;
    return n;
}

void FakePrompts::warning(QWidget*, const QString& title, const QString& text)
{
    shown.push_back({"warning", title, text});
}

void FakePrompts::information(QWidget*, const QString& title, const QString& text)
{
    shown.push_back({"information", title, text});
}

void FakePrompts::critical(QWidget*, const QString& title, const QString& text)
{
    shown.push_back({"critical", title, text});
}

bool FakePrompts::question(QWidget*, const QString& title, const QString& text)
{
    shown.push_back({"question", title, text});
    if (answers.empty()) {
        unexpected << "question: " + title;
        return false;
    }
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> FakePrompts::get_text(QWidget*, const QString& title, const QString& label,
                                             const QString&, bool password)
{
    shown.push_back({"get_text", title, label});
    // Set before the queue check, so a test can read the echo mode even when no answer was
    // scripted.
    last_text_was_password = password;
    if (texts.empty()) {
        unexpected << "get_text: " + title;
        return std::nullopt;
    }
    return next_text();
}

std::optional<QString> FakePrompts::get_item(QWidget*, const QString& title, const QString& label,
                                             const QStringList&, int)
{
    shown.push_back({"get_item", title, label});
    if (texts.empty()) {
        unexpected << "get_item: " + title;
        return std::nullopt;
    }
    return next_text();
}

std::optional<int> FakePrompts::get_int(QWidget*, const QString& title, const QString& label, int, int, int, int)
{
    shown.push_back({"get_int", title, label});
    if (ints.empty()) {
        unexpected << "get_int: " + title;
        return std::nullopt;
    }
    // A queued nullopt passes through as a scripted cancel and, unlike an empty queue, leaves no
    // entry in unexpected.
    auto a = ints.front();
    ints.pop_front();
    return a;
}

QString FakePrompts::open_file(QWidget*, const QString& title, const QString&, const QString& filter)
{
    shown.push_back({"open_file", title, filter});
    if (files.empty()) {
        unexpected << "open_file: " + title;
        return {};
    }
    QString f = files.front();
    files.pop_front();
    return f;
}

QStringList FakePrompts::open_files(QWidget*, const QString& title, const QString&, const QString& filter)
{
    shown.push_back({"open_files", title, filter});
    if (file_lists.empty()) {
        unexpected << "open_files: " + title;
        return {};
    }
    QStringList f = file_lists.front();
    file_lists.pop_front();
    return f;
}

QString FakePrompts::save_file(QWidget*, const QString& title, const QString& suggested, const QString& filter)
{
    shown.push_back({"save_file", title, filter});
    // Kept even when no file is queued, so the proposed name can be checked on a cancelled save.
    last_suggested = suggested;
    if (files.empty()) {
        unexpected << "save_file: " + title;
        return {};
    }
    QString f = files.front();
    files.pop_front();
    return f;
}

QString FakePrompts::existing_directory(QWidget*, const QString& title, const QString&)
{
    shown.push_back({"existing_directory", title, {}});
    if (files.empty()) {
        unexpected << "existing_directory: " + title;
        return {};
    }
    QString f = files.front();
    files.pop_front();
    return f;
}

int FakePrompts::exec_dialog(QDialog& dialog)
{
    // The class name goes in the text field, so a test can tell which dialog came up whatever its
    // title.
    shown.push_back({"dialog", dialog.windowTitle(), dialog.metaObject()->className()});
    if (dialogs.empty()) {
        unexpected << QString("dialog: ") + dialog.metaObject()->className();
        return QDialog::Rejected;
    }
    // The handler is taken off the queue before it runs. If it makes the dialog open another one,
    // that nested call finds the next handler and not this one again.
    auto handler = std::move(dialogs.front());
    dialogs.pop_front();
    const int result = handler(dialog);
    // The dialog's own exec() never runs here, so the result is stored by hand to make
    // dialog.result() agree with the return value.
    dialog.setResult(result);
    return result;
}
