// Rewriting a PDF compactly: unused and duplicate objects dropped, streams deflated, page
// content streams cleaned. Never larger than the input: MuPDF writes no object streams, so a
// file that uses them can grow when rewritten, and then the input's own bytes are the output.
#pragma once

#include <QString>

namespace engine {

struct CompressionResult {
    qint64 input_size = 0;
    qint64 output_size = 0;
    bool kept_input = false; // the rewrite was larger: output holds the input's bytes
};

// Reads input (authenticating with password when it needs one) and writes output
// atomically. Throws EngineError; output naming the input is refused before anything is
// written. Any thread.
CompressionResult compress_document(const QString& input, const QString& output, const QString& password = {});

} // namespace engine
