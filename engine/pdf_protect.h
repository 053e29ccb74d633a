// Writing a copy of a PDF locked with an opening password (AES-256, security handler
// revision 6), and asking what a password does to a file. No MuPDF types here.
// Every function throws EngineError with the engine's message; PasswordRequired when the
// source needs a password that was not given or does not open it. Any one thread at a time.
#pragma once

#include "engine/engine_error.h"

#include <QString>
#include <functional>

struct EncryptedCopy {
    QString source;
    QString source_password; // empty when the source is opened without one
    QString output;
    QString user_password;
    QString owner_password;
    int permissions = 0; // PDF /P bits as a positive sum (print 4, copy 16, ...)
};

// Writes copy.output encrypted. The file is written beside the output under a temporary
// name, handed to verify (which throws to refuse it) and only then renamed over the output;
// on any failure nothing stands at the temporary name and the output is as it was. An
// output that names the source itself is refused before anything is written.
void write_encrypted_copy(const EncryptedCopy& copy, const std::function<void(const QString& written)>& verify);

enum class PasswordCheck {
    NotProtected, // opens without a password
    Accepted,     // needs one, and password opens it
    Refused,      // needs one, and password does not open it
};

// Opens path and tries password on it.
PasswordCheck check_opening_password(const QString& path, const QString& password);
