// What the conversion service's answer means: the document to save, or the failure text the
// user sees. A pure decision over what the client received, in a fixed first-match order.
#pragma once

#include "conversion/office_formats.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace conversion {

inline constexpr int OFFICE_DETAIL_LIMIT = 700;
inline constexpr qint64 OFFICE_MIN_DOCUMENT_BYTES = 100;

struct GatewayReply {
    enum class Failure {
        none,
        cannot_connect, // name, connection, TLS or certificate, or the request not sent
        no_answer,      // sent, then nothing (more) within the time-out, or cut off
        too_large,      // the answer went past the size the client accepts
    };
    enum class Cancel {
        none,
        during_request, // "Annulla" stopped the request while it ran
        after_answer,   // the press was registered once the answer was complete
    };

    int status = 0; // HTTP status; 0 when no answer arrived
    Failure failure = Failure::none;
    QString reason; // the client's description of the failure
    Cancel cancel = Cancel::none;
    QByteArray content_type; // lower case, empty when absent
    QByteArray body;
};

// nullopt when body is a document to save; otherwise the failure's text.
std::optional<QString> office_reply_failure(const GatewayReply& reply, const OfficeFormat& format);

// The detail a JSON object gives in "message", else "error" (each only when present and not
// empty), else the whole text.
QString office_reply_detail(const QString& text);

} // namespace conversion
