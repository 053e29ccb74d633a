#include "engine/pdf_protect.h"
#include "engine/atomic_file.h"
#include "engine/mupdf_support.h"
#include "engine/pdf_save.h"

using namespace engine;

void write_encrypted_copy(const EncryptedCopy& copy, const std::function<void(const QString&)>& verify)
{
    Context ctx;
    PdfDocPtr doc = open_pdf_authenticated(ctx, copy.source, copy.source_password);
    if (same_file(copy.source, copy.output))
        throw EngineError("il file di destinazione coincide con il documento di lavoro");

    // The encrypted file lands under a temporary name beside the output (save_document
    // itself writes atomically onto that name), is proved there, and replaces the output
    // only then. The AtomicTarget removes it on every failure.
    AtomicTarget target(copy.output);
    SaveSettings settings;
    settings.encrypt_aes256 = true;
    settings.user_password = copy.user_password;
    settings.owner_password = copy.owner_password;
    settings.permissions = copy.permissions;
    save_document(ctx, doc.get(), target.temp_path(), settings);
    doc.reset(); // closed before the proof reopens the file
    if (verify)
        verify(target.temp_path());
    target.commit();
}

PasswordCheck check_opening_password(const QString& path, const QString& password)
{
    Context ctx;
    PdfDocPtr doc = open_pdf(ctx, path);
    int needs = 0;
    guarded(ctx, [&] { needs = pdf_needs_password(ctx, doc.get()); });
    if (!needs)
        return PasswordCheck::NotProtected;
    const QByteArray pw = password.toUtf8();
    const char* cpw = pw.constData();
    int ok = 0;
    guarded(ctx, [&] { ok = pdf_authenticate_password(ctx, doc.get(), cpw); });
    return ok ? PasswordCheck::Accepted : PasswordCheck::Refused;
}
