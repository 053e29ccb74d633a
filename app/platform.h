// The few services of the desktop shell the application uses, behind one small layer so the
// rest of the code never names a platform API.
#pragma once

#include <QString>

namespace platform {

// Sets the process's explicit application identity (Windows taskbar grouping). Does
// nothing where the shell has no such notion; failures are ignored.
void set_app_user_model_id(const QString& id);

// Opens a file with the application associated with its type. False when that failed.
bool open_with_associated_app(const QString& path);

} // namespace platform
