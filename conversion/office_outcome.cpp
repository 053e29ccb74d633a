/*
 * Turns a finished reply into nullopt or a text to show. The checks return at the first match, so
 * each one relies on those before it: the body is judged as a document only after cancellation,
 * HTTP errors and transport failures are ruled out.
 */
#include "conversion/office_outcome.h"
#include "conversion/json_text.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace conversion {

namespace {

// The first limit code points of text, so a cut never splits a surrogate pair.
QString first_code_points(const QString& text, int limit)
{
    // units counts UTF-16 units and points counts characters: with limit 2, "a", an emoji and "b"
    // give 1 + 2 = 3 units.
    int units = 0;
    for (int points = 0; points < limit && units < text.size(); ++points)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    return text.left(units);
}

} // namespace

QString office_reply_detail(const QString& text)
{
    // Text that is not valid JSON gives a null document, so it falls through to the plain return,
    // as a JSON array does.
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (doc.isObject()) {
        const QJsonObject object = doc.object();
        for (const char* member : {"message", "error"}) {
            const QJsonValue value = object.value(QLatin1String(member));
            if (json_value_present(value))
                return json_value_text(value);
        }
    }
    return text;
}

std::optional<QString> office_reply_failure(const GatewayReply& reply, const OfficeFormat& format)
{
    if (reply.cancel == GatewayReply::Cancel::during_request)
        return QStringLiteral("Conversione annullata dall'utente.");
    // Tested before failure, so an error answer that was also cut off is still reported with its
    // status and detail.
    if (reply.status >= 400) {
        const QString detail = office_reply_detail(QString::fromUtf8(reply.body));
        return QStringLiteral("Errore server Tarvelo ") + QString::number(reply.status) + QStringLiteral(": ")
               + first_code_points(detail, OFFICE_DETAIL_LIMIT);
    }
    if (reply.failure == GatewayReply::Failure::cannot_connect)
        return QStringLiteral("Impossibile collegarsi al server Tarvelo: ") + reply.reason;
    if (reply.failure != GatewayReply::Failure::none)
        return reply.reason;
    // Placed after the error checks, so a late press does not hide a server error, though it still
    // discards a good document.
    if (reply.cancel == GatewayReply::Cancel::after_answer)
        return QStringLiteral("Conversione annullata dall'utente.");
    if (reply.body.isEmpty())
        return QString::fromUtf8("Il server Tarvelo ha restituito un file vuoto.");
    if (reply.content_type.contains("application/json") || reply.body.startsWith('{') || reply.body.startsWith('['))
        return office_reply_detail(QString::fromUtf8(reply.body));
    // "PK" starts a ZIP archive, the container of the Office Open XML formats.
    if (!reply.body.startsWith("PK"))
        return QString::fromUtf8("Il file ricevuto non è un %1 valido.").arg(office_extension_name(format));
    return std::nullopt;
}

} // namespace conversion
