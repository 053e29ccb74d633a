#include "app/platform.h"

#include <QDesktopServices>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

void set_app_user_model_id(const QString& id)
{
#ifdef Q_OS_WIN
    // Looked up at run time so the program needs no import library for it; any failure
    // only means the taskbar groups the windows under the executable's name.
    using SetId = HRESULT(WINAPI*)(PCWSTR);
    if (HMODULE shell = LoadLibraryW(L"shell32.dll")) {
        if (auto set = reinterpret_cast<SetId>(GetProcAddress(shell, "SetCurrentProcessExplicitAppUserModelID")))
            set(reinterpret_cast<PCWSTR>(id.utf16()));
    }
#else
    // Only the Windows shell groups windows by an explicit identity; elsewhere the desktop
    // file and the application name do that job.
    (void)id;
#endif
}

bool open_with_associated_app(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace platform
