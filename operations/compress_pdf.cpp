/*
 * Forwards to the engine's compressor and repackages its result, so callers need no engine types.
 */
#include "operations/compress_pdf.h"
#include "engine/compression.h"

CompressOutcome compress_pdf_file(const QString& input, const QString& output, const QString& password)
{
    const engine::CompressionResult r = engine::compress_document(input, output, password);
    return {r.input_size, r.output_size, r.kept_input};
}
