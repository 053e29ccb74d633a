/*
 * Feeds the inputs one by one to a single PdfMerger and saves once at the end. An engine error in
 * an input leaves the loop before the save and reaches the caller with the file's name in it.
 */
#include "operations/merge.h"
#include "engine/pdf_merge.h"

#include <QFileInfo>

namespace operations {

MergeResult merge_pdfs(const MergeOptions& options)
{
    if (options.inputs.isEmpty())
        throw EngineError("nessun PDF da unire");
    engine::PdfMerger merger;
    const int total = int(options.inputs.size());
    for (int i = 0; i < total; ++i) {
        const QString& path = options.inputs.at(i);
        const QString name = QFileInfo(path).fileName();
        if (options.progress)
            options.progress(i, total);
        try {
            merger.append_file(path, [&]() -> std::optional<QString> {
                // With no callback set, the merger gets the same answer as when the user supplies
                // no password.
                if (!options.ask_password)
                    return std::nullopt;
                return options.ask_password(name);
            });
        } catch (const PasswordRequired&) {
            // Caught ahead of EngineError so that a password failure keeps its own wording.
            throw EngineError(("Password non valida per " + name).toStdString());
        } catch (const EngineError& e) {
            // with several inputs the message must say which one failed
            const QString message = QString::fromUtf8(e.what());
            // A message that already holds the name passes unchanged, so the name is not shown
            // twice.
            if (message.contains(name))
                throw;
            throw EngineError((name + ": " + message).toStdString());
        }
    }
    if (options.progress)
        options.progress(total, total);
    merger.save(options.output);
    return MergeResult{merger.page_count()};
}

int queue_page_count(const QString& path)
{
    return engine::count_pdf_pages(path);
}

} // namespace operations
