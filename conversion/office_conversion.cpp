/*
 * Checks a PDF before conversion, works out output names, and runs the conversion itself: read the
 * configuration, build the form, post it, judge the reply, save the body. The conversion does not
 * repeat the size check, so callers run office_source_refusal first. Failures in the conversion
 * surface as exceptions.
 */
#include "conversion/office_conversion.h"
#include "conversion/office_gateway_call.h"
#include "conversion/office_multipart.h"
#include "conversion/office_outcome.h"
#include "conversion/word_gateway_config.h"
#include "engine/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace conversion {

QString office_source_refusal(const QString& pdf_path)
{
    const QFileInfo info(pdf_path);
    if (pdf_path.isEmpty() || !info.exists())
        return QStringLiteral("Apri prima un documento PDF.");
    // A file of exactly 10485760 bytes still passes. One of 11534336 bytes is refused and shown as
    // 11.0 MB.
    if (info.size() > OFFICE_SIZE_LIMIT_BYTES)
        return QStringLiteral("Il documento supera il limite di 10 MB.\nDimensione attuale: %1 MB")
            .arg(QString::number(static_cast<double>(info.size()) / 1048576.0, 'f', 1));
    return {};
}

QString office_output_proposal(const QString& pdf_path, const OfficeFormat& format)
{
    const QFileInfo info(pdf_path);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf('.');
    // The test is > 0 so that a name such as ".pdf" is kept whole instead of leaving an empty
    // stem; "a.b.pdf" gives "a.b".
    const QString stem = dot > 0 ? name.left(dot) : name;
    return QDir(info.absolutePath()).filePath(stem + format.extension);
}

QString with_office_extension(const QString& chosen, const OfficeFormat& format)
{
    // "x.DOCX" stays as it is, while "x.pdf" becomes "x.pdf.docx": another extension is kept, not
    // replaced.
    return chosen.endsWith(format.extension, Qt::CaseInsensitive) ? chosen : chosen + format.extension;
}

void convert_pdf_file_to_office(const QString& pdf_path, const QString& target_format,
                                const QString& output_path, OfficeCancel* cancel)
{
    const OfficeFormat* format = find_office_format(target_format);
    if (!format)
        throw std::runtime_error("Formato di conversione non supportato.");
    // the document being converted is never overwritten by its conversion
    if (same_file(pdf_path, output_path))
        throw std::runtime_error("il file di destinazione coincide con il documento da convertire");

    const WordGatewayConfig config = load_word_gateway_config();
    const OfficeMultipart form = _office_gateway_multipart(pdf_path, target_format);
    const GatewayReply reply = post_office_form(config.gateway_url, form, format->mime.toUtf8(), cancel);
    // Must come before the write, or the body of an error reply would be saved as the document.
    if (const std::optional<QString> failure = office_reply_failure(reply, *format))
        throw std::runtime_error(failure->toStdString());

    write_file_atomically(output_path, reply.body);
    // The size is read back from disk, so this checks what was really stored rather than the reply
    // in memory.
    if (QFileInfo(output_path).size() < OFFICE_MIN_DOCUMENT_BYTES)
        throw std::runtime_error("Il documento salvato non è valido.");
}

} // namespace conversion
