/*
 * Reads one line from a file or from standard input and returns it as UTF-8 text.
 */
#include "cli/secret_file.h"

#include <QFile>
#include <iostream>
#include <stdexcept>
#include <string>

namespace secrets {

QString read_first_line(const QString& path)
{
    QByteArray line;
    if (path == "-") {
        std::string s;
        std::getline(std::cin, s);
        line = QByteArray::fromStdString(s);
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(("impossibile leggere " + path + ": " + f.errorString()).toStdString());
        line = f.readLine();
    }
    // Handles both line endings: "abc\r\n" loses two characters, "abc\n" one. std::getline already
    // drops the '\n', so from standard input just a '\r' can remain.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace secrets
