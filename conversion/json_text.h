// The text form of a JSON value, as the conversion client shows server details and reads
// its configuration.
#pragma once

#include <QJsonValue>
#include <QString>

namespace conversion {

// A string as it is; any other value as compact JSON ("404", "true", "[1,2]").
QString json_value_text(const QJsonValue& value);

// False for a missing or null value, an empty string, array or object, false and zero.
bool json_value_present(const QJsonValue& value);

} // namespace conversion
