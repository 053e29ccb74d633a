// Opening a finished output with the application associated with its type, behind a seam
// so tests record the request instead of starting a program.
#pragma once

#include <QString>
#include <functional>

using ResultOpener = std::function<bool(const QString& path)>;

// Installs opener in place of platform::open_with_associated_app; an empty one restores it.
void install_result_opener(ResultOpener opener);

// Opens path through the installed opener; false when that failed.
bool open_result(const QString& path);
