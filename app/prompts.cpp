/*
 * Shows the application's questions as Qt dialogs and chooses which implementation answers them.
 * Callers reach a dialog through prompts(), which returns the installed object if there is one and
 * the built-in Qt one otherwise. The input dialogs turn Qt's separate ok flag into an optional, so
 * cancelling cannot be mistaken for a value. The choice rests on one plain pointer with no
 * locking, shared by the whole process.
 */
#include "app/prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

class QtPrompts final : public Prompts {
public:
    void warning(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox::warning(parent, title, text);
    }
    void information(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox::information(parent, title, text);
    }
    void critical(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox::critical(parent, title, text);
    }
    // Anything but Yes counts as a refusal, including closing the box with Escape.
    bool question(QWidget* parent, const QString& title, const QString& text) override
    {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    }
    std::optional<QString> get_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& initial, bool password) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, title, label,
                                                   password ? QLineEdit::Password : QLineEdit::Normal,
                                                   initial, &ok);
        // The flag decides, not the text: confirming an empty field returns an empty string, while
        // cancelling returns nullopt. The password flow in the window depends on the difference.
        if (!ok)
            return std::nullopt;
        return text;
    }
    std::optional<QString> get_item(QWidget* parent, const QString& title, const QString& label,
                                    const QStringList& items, int current) override
    {
        bool ok = false;
        // The false makes the list non-editable, so the user can only pick one of items, not type
        // another text.
        const QString item = QInputDialog::getItem(parent, title, label, items, current, false, &ok);
        if (!ok)
            return std::nullopt;
        return item;
    }
    std::optional<int> get_int(QWidget* parent, const QString& title, const QString& label, int value,
                               int min, int max, int step) override
    {
        bool ok = false;
        const int v = QInputDialog::getInt(parent, title, label, value, min, max, step, &ok);
        // On cancel Qt hands back the initial value, so without this test a cancelled dialog would
        // look like a confirmed default.
        if (!ok)
            return std::nullopt;
        return v;
    }
    QString open_file(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override
    {
        // Qt returns a null string on cancel, which callers detect with isEmpty().
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    }
    QStringList open_files(QWidget* parent, const QString& title, const QString& dir,
                           const QString& filter) override
    {
        return QFileDialog::getOpenFileNames(parent, title, dir, filter);
    }
    QString save_file(QWidget* parent, const QString& title, const QString& suggested,
                      const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, title, suggested, filter);
    }
    QString existing_directory(QWidget* parent, const QString& title, const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, title, dir);
    }
    // Blocks in a nested event loop until the dialog closes. The caller keeps ownership and can
    // read the dialog's fields afterwards.
    int exec_dialog(QDialog& dialog) override
    {
        return dialog.exec();
    }
};

QtPrompts qt_prompts;
// Null means that qt_prompts answers.
Prompts* current = nullptr;

} // namespace

Prompts& prompts()
{
    return current ? *current : static_cast<Prompts&>(qt_prompts);
}

// Only the pointer is stored, so p must stay alive until another object or nullptr is installed.
void install_prompts(Prompts* p)
{
    current = p;
}
