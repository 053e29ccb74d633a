/*
 * Reads the process environment on each call and caches nothing; only the application-data folder
 * has a fallback, built from the home folder.
 */
#include "conversion/platform_env.h"

#include <QDir>

namespace platform_env {

QString app_data_dir()
{
    const QString app_data = qEnvironmentVariable("APPDATA");
    if (!app_data.isEmpty())
        return app_data;
    return QDir(QDir::homePath()).filePath(QStringLiteral("AppData/Roaming"));
}

QString computer_name()
{
    return qEnvironmentVariable("COMPUTERNAME");
}

QString user_name()
{
    return qEnvironmentVariable("USERNAME");
}

} // namespace platform_env
