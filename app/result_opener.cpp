/*
 * Hands each request to the installed opener, or to the desktop's associated application while the
 * stored function is empty; the holder is a function-local static, built on first use.
 */
#include "app/result_opener.h"
#include "app/platform.h"

namespace {
ResultOpener& installed()
{
    static ResultOpener opener;
    return opener;
}
} // namespace

void install_result_opener(ResultOpener opener)
{
    installed() = std::move(opener);
}

bool open_result(const QString& path)
{
    if (installed())
        return installed()(path);
    return platform::open_with_associated_app(path);
}
