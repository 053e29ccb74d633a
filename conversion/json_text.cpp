/*
 * Turns a JSON value into display text and decides whether it counts as given. Both functions
 * switch over the value's type and keep no state. A type that matches no returning case reaches
 * the last line, which gives an empty string or false.
 */
#include "conversion/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

namespace conversion {

QString json_value_text(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // the shortest digits that read back as the same number, in plain notation for
        // ordinary magnitudes ("42", "100000", "0.1") and in exponent form beyond ("1e+300")
        const double d = value.toDouble();
        const double magnitude = std::fabs(d);
        // Zero is tested on its own because it lies below 1e-4. The upper bound is exclusive: 404
        // is written plainly, while 1e16 takes the exponent form.
        if (d == 0 || (magnitude >= 1e-4 && magnitude < 1e16))
            return QString::number(d, 'f', QLocale::FloatingPointShortest);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    // QJsonDocument holds an array or an object at its top level, which is why the simple types
    // are written by hand above.
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
        return QStringLiteral("null");
    // A missing value gives an empty string, unlike a JSON null, which gives the word "null".
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

// Strings are judged by length alone, so "0" and "false" count as present although the number 0
// and the boolean false do not.
bool json_value_present(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return !value.toString().isEmpty();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0;
    case QJsonValue::Array:
        return !value.toArray().isEmpty();
    case QJsonValue::Object:
        return !value.toObject().isEmpty();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return false;
}

} // namespace conversion
