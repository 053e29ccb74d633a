#include "app/platform.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

void set_app_user_model_id(const QString&)
{
    // Only the Windows shell groups windows by an explicit identity; elsewhere the desktop
    // file and the application name do that job.
}

bool open_with_associated_app(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace platform
