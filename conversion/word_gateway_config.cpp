/*
 * Starts from the built-in endpoint and replaces it only when the JSON file passes each check.
 * configured_url answers nullopt for a file it cannot use, so a broken file falls back to the
 * default without an error. The file is read again on each load, so an edit takes effect at the
 * next one.
 */
#include "conversion/word_gateway_config.h"
#include "conversion/json_text.h"
#include "conversion/platform_env.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <optional>
#include <stdexcept>

namespace conversion {

// The host macro must expand to a quoted literal, since it is joined with its neighbours at
// compile time.
const QString TARVELO_WORD_GATEWAY =
    QStringLiteral("https://" FOLIVEX_OFFICE_GATEWAY_HOST "/wp-json/tarvelo-pdf/v1/convert-office");

QString word_gateway_config_path()
{
    const QString folder = QDir(platform_env::app_data_dir()).filePath(QStringLiteral("Tarvelo/Folivex 4"));
    // mkpath also succeeds when the folder already exists, so repeated calls do no harm.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            ("impossibile creare la cartella di configurazione " + QDir::toNativeSeparators(folder)).toStdString());
    return QDir(folder).filePath(QStringLiteral("word_gateway.json"));
}

namespace {

// The configured endpoint text, or nullopt when the file is absent or unusable.
std::optional<QString> configured_url(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Qt's parser would skip a byte-order mark; strict UTF-8 JSON does not allow one
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    // Stateless makes a character cut off at the end of the file an error instead of saving it for
    // a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding runs when the result is converted to QString, so hasError() is meaningful only
    // after this line.
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    if (!object.contains(QStringLiteral("gateway_url")))
        return std::nullopt;
    // Trimming lets a value padded with spaces pass the caller's prefix test.
    return json_value_text(object.value(QStringLiteral("gateway_url"))).trimmed();
}

} // namespace

WordGatewayConfig load_word_gateway_config()
{
    WordGatewayConfig config{TARVELO_WORD_GATEWAY};
    const std::optional<QString> url = configured_url(word_gateway_config_path());
    if (url && url->startsWith(QStringLiteral("https://"), Qt::CaseSensitive)) {
        QString cleaned = *url;
        while (cleaned.endsWith('/'))
            cleaned.chop(1);
        config.gateway_url = cleaned;
    }
    return config;
}

} // namespace conversion
