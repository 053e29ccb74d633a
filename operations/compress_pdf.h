// Compression: the working copy rewritten compactly into a file the user names. UI-free.
#pragma once

#include <QString>

struct CompressOutcome {
    qint64 input_size = 0;
    qint64 output_size = 0;
    bool kept_input = false; // rewriting would have grown the file: output is the input's bytes
};

// Writes a compact copy of input to output atomically; never larger than input. An output
// that names input is refused before anything is written. Throws EngineError with the
// engine's message; a protected input needs password.
CompressOutcome compress_pdf_file(const QString& input, const QString& output, const QString& password = {});
