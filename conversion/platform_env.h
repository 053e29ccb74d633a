// What the conversion client takes from the user's environment: the per-user
// application-data folder and the machine and user names sent with each request.
#pragma once

#include <QString>

namespace platform_env {

// APPDATA, or the home folder's "AppData/Roaming" when APPDATA is unset or empty.
QString app_data_dir();
// COMPUTERNAME and USERNAME; empty when unset.
QString computer_name();
QString user_name();

} // namespace platform_env
