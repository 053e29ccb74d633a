// The conversion service's configuration file as a test writes it.
#pragma once

#include "support/fixtures.h"

#include <QDir>
#include <QString>

// Writes {"gateway_url": url} as word_gateway.json under appdata (what APPDATA points at).
inline void write_gateway_config(const QString& appdata, const QString& url)
{
    const QString folder = QDir(appdata).filePath("Tarvelo/Folivex 4");
    QDir().mkpath(folder);
    write_bytes(folder + "/word_gateway.json", ("{\"gateway_url\": \"" + url + "\"}").toUtf8());
}
