// Internal to engine/: the one function that writes a MuPDF document to disk. Every tool's
// engine code saves through it, so every output gets the same treatment: unused objects
// removed, duplicates merged, streams deflated, encryption set explicitly (never "keep"),
// and the file written beside its target and renamed into place.
#pragma once

#include "engine/mupdf_support.h"

#include <QString>

namespace engine {

struct SaveSettings {
    bool clean_content = false;   // rewrite content streams (compression)
    bool encrypt_aes256 = false;  // protection
    QString user_password;
    QString owner_password;
    int permissions = -1;
};

// Saves doc to path atomically. Throws EngineError.
void save_document(fz_context* ctx, pdf_document* doc, const QString& path,
                   const SaveSettings& settings = {});

} // namespace engine
