/*
 * Reserves a unique temporary name by creating the file, then has the image writer fill it by
 * path.
 */
#include "stamp/stamp_png.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <stdexcept>

QString write_stamp_png(const QImage& image)
{
    QTemporaryFile file(QDir(QDir::tempPath()).filePath("XXXXXX_timbro_tarvelo.png"));
    // The file must outlive this object, as the caller gets only its path.
    file.setAutoRemove(false);
    if (!file.open())
        throw std::runtime_error(file.errorString().toStdString());
    // The unique name is known only after open().
    const QString path = file.fileName();
    file.close();
    // QTemporaryFile creates the file owner-only; the writer keeps those permissions
    if (image.isNull() || !image.save(path, "PNG"))
        throw std::runtime_error("Impossibile salvare l'immagine temporanea del timbro");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}
