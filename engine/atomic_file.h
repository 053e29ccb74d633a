// Writing a file so that a failure never destroys what was there: the content goes to a
// temporary file in the target's folder, which replaces the target only once complete.
#pragma once

#include <QByteArray>
#include <QString>

class AtomicTarget {
public:
    // Picks a unique temporary name beside target. Throws EngineError when the folder
    // does not exist.
    explicit AtomicTarget(const QString& target);
    // Removes the temporary file unless commit() succeeded.
    ~AtomicTarget();
    AtomicTarget(const AtomicTarget&) = delete;
    AtomicTarget& operator=(const AtomicTarget&) = delete;

    // Where the writer writes.
    const QString& temp_path() const { return temp_; }
    const QString& target() const { return target_; }
    // Renames the temporary file over the target. Throws EngineError.
    void commit();

private:
    QString target_;
    QString temp_;
    bool committed_ = false;
};

// True when a and b name the same existing file (canonical paths equal).
bool same_file(const QString& a, const QString& b);

// Copies source to target byte for byte through an AtomicTarget. Throws EngineError; a
// target that is the source itself is refused before anything is written.
void copy_file_atomically(const QString& source, const QString& target);

// Writes bytes to target through an AtomicTarget. Throws EngineError.
void write_file_atomically(const QString& target, const QByteArray& bytes);
