// Every modal question the application asks goes through Prompts: message boxes, inputs,
// file and folder dialogs and the exec() of tool dialogs. The real implementation shows
// Qt dialogs; tests install a scripted one, so every flow runs headless.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class QDialog;

class Prompts {
public:
    virtual ~Prompts() = default;

    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void critical(QWidget* parent, const QString& title, const QString& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;

    // Text input; nullopt when cancelled. password masks the echo.
    virtual std::optional<QString> get_text(QWidget* parent, const QString& title, const QString& label,
                                            const QString& initial = {}, bool password = false) = 0;
    // Choice among items; nullopt when cancelled.
    virtual std::optional<QString> get_item(QWidget* parent, const QString& title, const QString& label,
                                            const QStringList& items, int current = 0) = 0;
    // Whole number input; nullopt when cancelled.
    virtual std::optional<int> get_int(QWidget* parent, const QString& title, const QString& label,
                                       int value, int min, int max, int step = 1) = 0;

    // File dialogs; an empty result (or list) when cancelled.
    virtual QString open_file(QWidget* parent, const QString& title, const QString& dir,
                              const QString& filter) = 0;
    virtual QStringList open_files(QWidget* parent, const QString& title, const QString& dir,
                                   const QString& filter) = 0;
    virtual QString save_file(QWidget* parent, const QString& title, const QString& suggested,
                              const QString& filter) = 0;
    virtual QString existing_directory(QWidget* parent, const QString& title, const QString& dir) = 0;

    // Runs a tool dialog modally; QDialog::Accepted or QDialog::Rejected.
    virtual int exec_dialog(QDialog& dialog) = 0;
};

// The prompts in use: the Qt implementation unless a test installed another.
Prompts& prompts();
// Installs p (not owned) in place of the current prompts; nullptr restores the Qt ones.
void install_prompts(Prompts* p);
