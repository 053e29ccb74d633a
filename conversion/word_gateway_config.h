// Where the conversion service is: the built-in endpoint, or the one named in
// word_gateway.json in the user's application-data folder. The file is only ever read.
#pragma once

#include <QString>

namespace conversion {

// The default endpoint; its host is a build setting (FOLIVEX_OFFICE_GATEWAY_HOST).
extern const QString TARVELO_WORD_GATEWAY;

struct WordGatewayConfig {
    QString gateway_url;
};

// "{application data}/Tarvelo/Folivex 4/word_gateway.json". Creates the folder with its
// parents on every call; throws std::runtime_error when it cannot be created.
QString word_gateway_config_path();

// The endpoint to use. Only a "gateway_url" that begins with "https://" (in lower case) is
// taken, without its trailing slashes; a missing, unreadable or malformed file, or any other
// value, leaves the default. Throws only what word_gateway_config_path throws.
WordGatewayConfig load_word_gateway_config();

} // namespace conversion
