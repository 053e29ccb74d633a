// Passwords for the command line come from files, never from arguments (which other users
// can see): the first line of a file, or of standard input for "-".
#pragma once

#include <QString>

namespace secrets {

// The first line of path ("-" = standard input) without its line ending; nothing else is
// trimmed, so spaces belong to the password. Throws std::runtime_error when unreadable.
QString read_first_line(const QString& path);

} // namespace secrets
