/*
 * Describes an encrypted copy, with an owner password made anew on each call, and has the engine
 * write it. The written file is then checked through a callback, which reports a bad result by
 * throwing.
 */
#include "operations/protect.h"
#include "engine/pdf_protect.h"

#include <QUuid>

bool protect_password_too_long(const QString& password)
{
    // Bytes count, not characters: 20 letters "è" take 40 bytes and fit, 21 take 42 and do not.
    return password.toUtf8().size() > PROTECT_MAX_PASSWORD_BYTES;
}

QString make_owner_password()
{
    // Id128 leaves out the braces and hyphens of the usual UUID text.
    return QUuid::createUuid().toString(QUuid::Id128);
}

void verify_protected(const QString& path, const QString& password)
{
    switch (check_opening_password(path, password)) {
    case PasswordCheck::NotProtected:
        throw EngineError("Il file salvato non risulta protetto.");
    case PasswordCheck::Refused:
        throw EngineError("Verifica della password del PDF protetto non riuscita.");
    case PasswordCheck::Accepted:
        break;
    }
}

void protect_pdf_file(const ProtectOptions& options)
{
    EncryptedCopy copy;
    copy.source = options.source;
    copy.source_password = options.source_password;
    copy.output = options.output;
    copy.user_password = options.password;
    copy.owner_password = make_owner_password();
    copy.permissions = PROTECT_PERMISSIONS;
    // A function set in the options replaces the standard check; it does not run in addition to
    // it.
    const auto verify = options.verify ? options.verify : verify_protected;
    try {
        write_encrypted_copy(copy, [&](const QString& written) { verify(written, options.password); });
    } catch (const PasswordRequired&) {
        if (options.source_password.isEmpty())
            throw EngineError("Il PDF di origine è già protetto. Riaprilo inserendo la password corretta.");
        throw EngineError("Password del PDF di origine non valida.");
    }
}
