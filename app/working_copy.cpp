/*
 * Tracks which file is current, which one a reset returns to, and the password and dirty mark that
 * go with them. The transitions only change this record; they neither read nor copy files. A tool
 * asks temp_pdf for a fresh name, writes its output there and reports it through modified or
 * replaced_by. The temporary folder is created with the object and deleted with it, so names
 * handed out by temp_pdf must not be used after that.
 */
#include "app/working_copy.h"
#include "engine/engine_error.h"

#include <QDir>
#include <QFile>
#include <QUuid>

WorkingCopy::WorkingCopy()
    : temp_dir_(std::make_unique<QTemporaryDir>(QDir::temp().filePath("tarvelo_pdf_XXXXXXXX")))
{
    // Throws from the constructor, so no WorkingCopy exists without a usable folder.
    if (!temp_dir_->isValid())
        throw EngineError(("impossibile creare la cartella temporanea: " + temp_dir_->errorString()).toStdString());
    // QTemporaryDir already creates it 0700; say so explicitly for other platforms' sake
    QFile::setPermissions(temp_dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString WorkingCopy::temp_dir_path() const
{
    return temp_dir_->path();
}

QString working_copy_prefix(const QString& suffix)
{
    QString clean;
    clean.reserve(suffix.size());
    // Walks whole code points, so a letter outside the 16-bit range is kept and not split into two
    // underscores. "a/b c" becomes "a_b_c", which cannot lead out of the folder.
    for (const char32_t c : suffix.toUcs4()) {
        if (QChar::isLetterOrNumber(c) || c == U'-' || c == U'_')
            clean += QString::fromUcs4(&c, 1);
        else
            clean += QChar('_');
    }
    if (clean.isEmpty())
        clean = "modified";
    return "work_" + clean + "_";
}

QString WorkingCopy::temp_pdf(const QString& suffix) const
{
    // Id128 is 32 hex digits without braces or dashes; a new one per call keeps repeated runs of a
    // tool from overwriting each other's output.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    return QDir(temp_dir_->path()).filePath(working_copy_prefix(suffix) + id + ".pdf");
}

// The password belongs to the previous file, so it is dropped here; modified and replaced_by keep
// it.
void WorkingCopy::open(const QString& path)
{
    current_pdf = path;
    original_pdf = path;
    current_pdf_password.reset();
    dirty = false;
}

void WorkingCopy::modified(const QString& path)
{
    current_pdf = path;
    dirty = true;
}

void WorkingCopy::replaced_by(const QString& path)
{
    current_pdf = path;
    original_pdf = path;
    dirty = false;
}

void WorkingCopy::reset_to_original()
{
    if (!original_pdf)
        return;
    current_pdf = original_pdf;
    dirty = false;
}

void WorkingCopy::forget()
{
    current_pdf.reset();
    original_pdf.reset();
    current_pdf_password.reset();
}
