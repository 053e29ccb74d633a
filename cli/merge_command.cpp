// folivex merge -o OUT IN...: the pages of the inputs, in order, as one new PDF.
#include "cli/command_registry.h"
#include "operations/merge.h"

#include <QFile>
#include <deque>
#include <stdexcept>
#include <cstdio>

namespace {

// One password per line, for the protected inputs in queue order; "-" reads stdin.
std::deque<QString> read_password_lines(const QString& source)
{
    QFile file;
    bool opened = false;
    if (source == "-") {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(source);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        throw std::runtime_error(("impossibile leggere il file delle password: " + file.errorString()).toStdString());
    // Blank lines are kept as empty passwords, so each entry matches its line in the file. A final
    // line break adds one more empty entry: "a", "b" and a line break after each give three
    // entries.
    std::deque<QString> lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        QByteArray line = raw;
        // Files with Windows line ends would otherwise leave a carriage return at the end of each
        // password.
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(QString::fromUtf8(line));
    }
    return lines;
}

// Both options are taken out before the checks, so what remains must be the inputs, in the order
// in which they will be merged.
int run_merge(const QStringList& in, QTextStream& out, QTextStream&)
{
    QStringList args = in;
    const QString output = take_option(args, "-o");
    const QString password_file = take_option(args, "--password-file");
    if (output.isEmpty())
        throw std::invalid_argument("manca -o OUT");
    for (const QString& a : args)
        if (a.startsWith("--"))
            throw std::invalid_argument(("opzione sconosciuta: " + a).toStdString());
    if (args.size() < 2)
        throw std::invalid_argument("servono almeno due PDF da unire");

    std::deque<QString> passwords;
    if (!password_file.isEmpty())
        passwords = read_password_lines(password_file);

    operations::MergeOptions options;
    options.inputs = args;
    options.output = output;
    // Each request uses up one line, whichever file it is for, so the lines must follow the order
    // in which the protected inputs ask. When they run out the answer is nullopt, not an empty
    // password. The lambda holds passwords by reference, which is valid because merge_pdfs() is
    // called while this function is still running.
    options.ask_password = [&passwords](const QString&) -> std::optional<QString> {
        if (passwords.empty())
            return std::nullopt;
        QString next = passwords.front();
        passwords.pop_front();
        return next;
    };
    const operations::MergeResult result = operations::merge_pdfs(options);
    out << "Creato: " << output << " (" << result.pages << " pagine)\n";
    return 0;
}

} // namespace

// handles_help is false, so main() prints the help; needs_gui is false, so no GUI application is
// started.
FOLIVEX_COMMAND("merge", "merge -o OUT IN... [--password-file F]",
                "unisce i PDF nell'ordine dato; F: una password per riga per ogni PDF protetto, - = stdin",
                run_merge, false, false);
