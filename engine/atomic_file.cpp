/*
 * Fills a temporary file beside the target and renames it into place. The writers open
 * temp_path(), write, flush, close and then call commit(); an exception before that unwinds
 * through the AtomicTarget destructor, which removes the temporary file. Both writers declare the
 * AtomicTarget before the QFile on it, so the file is closed before it is removed.
 */
#include "engine/atomic_file.h"
#include "engine/engine_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Only chooses the name and creates no file. The temporary file shares the target's folder because
// a rename replaces in one step only within one file system.
AtomicTarget::AtomicTarget(const QString& target) : target_(target)
{
    const QFileInfo info(target);
    const QDir dir = info.absoluteDir();
    if (!dir.exists())
        throw EngineError(("cartella inesistente: " + dir.path()).toStdString());
    if (info.isDir())
        throw EngineError(("la destinazione è una cartella: " + target).toStdString());
    // Twelve of the 32 hex digits: a.pdf gets a name of the form ".a.pdf.", the digits and ".tmp".
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    temp_ = dir.filePath("." + info.fileName() + "." + id + ".tmp");
}

AtomicTarget::~AtomicTarget()
{
    if (!committed_)
        QFile::remove(temp_);
}

void AtomicTarget::commit()
{
    if (!QFileInfo::exists(temp_))
        throw EngineError(("file temporaneo mancante: " + temp_).toStdString());
    // rename(2) replaces the target in one step; QFile::rename refuses an existing target
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0) {
        // Read at once, because later calls that build the message may change errno.
        const std::string reason = std::strerror(errno);
        throw EngineError(("impossibile scrivere " + target_).toStdString() + ": " + reason);
    }
    // Set only after the rename, so a failed one still leaves the destructor to clean up.
    committed_ = true;
}

bool same_file(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // A missing file has an empty canonical path; without the first test two missing files would
    // count as the same one.
    return !ca.isEmpty() && ca == cb;
}

void write_file_atomically(const QString& target, const QByteArray& bytes)
{
    AtomicTarget out(target);
    QFile f(out.temp_path());
    if (!f.open(QIODevice::WriteOnly))
        throw EngineError(("impossibile creare " + out.temp_path() + ": " + f.errorString()).toStdString());
    // QFile buffers its writes, so a full disk may show only in flush(). Checking it before
    // commit() keeps a truncated file from replacing the target.
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw EngineError(("scrittura non riuscita: " + f.errorString()).toStdString());
    f.close();
    out.commit();
}

void copy_file_atomically(const QString& source, const QString& target)
{
    if (same_file(source, target))
        throw EngineError("il file di destinazione coincide con il documento di lavoro");
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EngineError(("impossibile leggere " + source + ": " + in.errorString()).toStdString());
    AtomicTarget out(target);
    QFile f(out.temp_path());
    if (!f.open(QIODevice::WriteOnly))
        throw EngineError(("impossibile creare " + out.temp_path() + ": " + f.errorString()).toStdString());
    char buf[1 << 16];
    for (;;) {
        // read() gives 0 at the end and -1 on error. The last block is usually shorter than the
        // 65536-byte buffer, so n bytes are written, not the buffer's size.
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0)
            throw EngineError(("lettura non riuscita: " + in.errorString()).toStdString());
        if (n == 0)
            break;
        if (f.write(buf, n) != n)
            throw EngineError(("scrittura non riuscita: " + f.errorString()).toStdString());
    }
    if (!f.flush())
        throw EngineError(("scrittura non riuscita: " + f.errorString()).toStdString());
    // a replaced file keeps its own permissions; a new one gets the usual ones, not those of
    // the source (which may be read-only)
    if (QFileInfo::exists(target))
        f.setPermissions(QFileInfo(target).permissions());
    // Closed before the rename, because Windows normally refuses to rename an open file.
    f.close();
    out.commit();
}
