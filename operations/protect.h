// Password protection: a copy of a document locked with an opening password, AES-256,
// printing and copying allowed, editing not; proved by reopening before it replaces
// anything. UI-free; the prompts that feed it are in protect_prompts.h.
#pragma once

#include <QString>
#include <functional>

// The opening password's limit, in UTF-8 bytes.
inline constexpr int PROTECT_MAX_PASSWORD_BYTES = 40;
// Print (bit 3), copy (5), annotate (6), accessibility (10); modify, forms, assembly and
// high-quality printing denied.
inline constexpr int PROTECT_PERMISSIONS = 564;

// True when password's UTF-8 encoding is longer than the limit.
bool protect_password_too_long(const QString& password);

// A fresh owner password: a random version-4 UUID as 32 lowercase hexadecimal digits.
// Made for one save and never kept, so nobody can lift the permissions with it.
QString make_owner_password();

struct ProtectOptions {
    QString source;          // the working copy
    QString source_password; // its remembered opening password; empty when none
    QString output;
    QString password;        // the new opening password
    // Proves the written file; verify_protected unless set (tests set one that fails).
    std::function<void(const QString& written, const QString& password)> verify;
};

// Writes options.output. Throws EngineError with the message the error box shows; on a
// failure no file of this run is left and whatever stood at the output is untouched.
void protect_pdf_file(const ProtectOptions& options);

// Throws EngineError unless path needs a password and password opens it.
void verify_protected(const QString& path, const QString& password);
