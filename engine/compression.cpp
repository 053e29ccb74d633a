/*
 * Saves a cleaned copy to a temporary file, compares its size with the input's, and puts the
 * input's bytes there instead if the copy grew. The target is replaced only by the commit at the
 * end, after that choice.
 */
#include "engine/compression.h"
#include "engine/atomic_file.h"
#include "engine/page_tool_open.h"
#include "engine/pdf_save.h"

#include <QFile>
#include <QFileInfo>

namespace engine {

CompressionResult compress_document(const QString& input, const QString& output, const QString& password)
{
    refuse_output_over_input(input, output);
    CompressionResult result;
    result.input_size = QFileInfo(input).size();

    AtomicTarget target(output);
    {
        // The block ends the document, then its context, before the temporary file is measured and
        // perhaps replaced.
        Context ctx;
        PdfDocPtr doc = open_for_tool(ctx, input, password);
        SaveSettings settings;
        settings.clean_content = true;
        save_document(ctx, doc.get(), target.temp_path(), settings);
    }
    result.output_size = QFileInfo(target.temp_path()).size();
    // Equal sizes keep the rewrite: for an input of 1000 bytes, 1000 is kept and 1001 falls back.
    if (result.output_size > result.input_size) {
        // QFile::copy refuses an existing destination, so the rewrite has to go first.
        QFile::remove(target.temp_path());
        if (!QFile::copy(input, target.temp_path()))
            throw EngineError(("impossibile copiare " + input + " in " + target.temp_path()).toStdString());
        // a read-only input must not make a read-only output
        QFile::setPermissions(target.temp_path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                      | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
        result.output_size = QFileInfo(target.temp_path()).size();
        result.kept_input = true;
    }
    target.commit();
    return result;
}

} // namespace engine
