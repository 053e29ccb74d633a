/*
 * Gives the window its resource paths, error boxes, save dialog and file stems. Both the error
 * boxes and the save dialog go through prompts(), so a scripted implementation can answer them
 * too. The exception form of show_error only extracts the message and passes it to the string
 * form, which alone builds the text.
 */
#include "app/shared_helpers.h"
#include "app/prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString app_resource_path(const QString& relative)
{
    // An installed or packaged build may point elsewhere; otherwise the files lie beside
    // the executable.
    QString base = qEnvironmentVariable("FOLIVEX_RESOURCE_DIR");
    // A variable that is set but empty counts as unset.
    if (base.isEmpty())
        base = QCoreApplication::applicationDirPath();
    return QDir(base).filePath(relative);
}

void show_error(QWidget* parent, const QString& title, const QString& error)
{
    prompts().critical(parent, title, title + "\n\nDettagli: " + error);
}

void show_error(QWidget* parent, const QString& title, const std::exception& error)
{
    show_error(parent, title, QString::fromUtf8(error.what()));
}

QString ask_save(QWidget* parent, const QString& suggested)
{
    const QString proposal = suggested.isEmpty() ? QStringLiteral("documento.pdf") : suggested;
    QString path = prompts().save_file(parent, "Salva PDF", proposal, "PDF (*.pdf)");
    if (path.isEmpty())
        return {};
    // The test ignores case, so "A.PDF" stays as it is, while "report" becomes "report.pdf" and
    // "report.txt" becomes "report.txt.pdf".
    if (!path.endsWith(".pdf", Qt::CaseInsensitive))
        path += ".pdf";
    return path;
}

QString file_stem(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf('.');
    // A dot at position 0 does not start an extension: ".pdf" stays ".pdf", and a name without a
    // dot comes back whole.
    return dot > 0 ? name.left(dot) : name;
}
