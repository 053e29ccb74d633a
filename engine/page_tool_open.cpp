#include "engine/page_tool_open.h"
#include "engine/atomic_file.h"

#include <QFileInfo>

namespace engine {

PdfDocPtr open_for_tool(fz_context* ctx, const QString& path, const QString& password)
{
    try {
        return open_pdf_authenticated(ctx, path, password);
    } catch (const PasswordRequired&) {
        if (password.isEmpty())
            throw EngineError("il documento è protetto: serve la password di apertura");
        throw EngineError("la password di apertura non è corretta");
    }
}

void refuse_output_over_input(const QString& input, const QString& output)
{
    if (same_file(input, output)
        || QFileInfo(input).absoluteFilePath() == QFileInfo(output).absoluteFilePath())
        throw EngineError("il file di destinazione coincide con il documento di lavoro: scegliere un altro nome");
}

PageMap::PageMap(fz_context* ctx, pdf_document* doc) : ctx_(ctx), doc_(doc)
{
    guarded(ctx, [&] { pdf_load_page_tree(ctx, doc); });
}

PageMap::~PageMap()
{
    pdf_drop_page_tree(ctx_, doc_);
}

} // namespace engine
