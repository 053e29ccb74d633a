/*
 * Parses the arguments that the page tools have in common, each function removing from args what
 * it has used. The order of calls matters: take_input_output() goes last, because it treats a
 * remaining "--" argument as unknown and expects a single file name. Bad arguments throw
 * std::invalid_argument, which main() reports with the usage line, while fail() throws
 * std::runtime_error for work that went wrong.
 */
#include "cli/page_tool_options.h"
#include "cli/command_registry.h"
#include "cli/secret_file.h"

#include <QFile>
#include <stdexcept>
#include <cstdio>

namespace page_tool_cli {

QString take_password_file(QStringList& args)
{
    // Noted before take_option() removes the option, so that an option given with an empty value
    // still goes to read_first_line() and is not taken for an absent one.
    const bool present = args.contains("--password-file");
    const QString file = take_option(args, "--password-file");
    if (!present)
        return {};
    return secrets::read_first_line(file);
}

int take_int_option(QStringList& args, const QString& name, int fallback, int min, int max)
{
    if (!args.contains(name))
        return fallback;
    const QString value = take_option(args, name);
    bool ok = false;
    const int n = value.toInt(&ok);
    // toInt() clears ok for text such as "12x" and for numbers too large for an int. Both bounds
    // are allowed values.
    if (!ok || n < min || n > max)
        throw std::invalid_argument(
            QString("%1 vuole un numero intero da %2 a %3, non \"%4\"").arg(name).arg(min).arg(max).arg(value).toStdString());
    return n;
}

bool print_help_if_asked(const QStringList& args, QTextStream& out, const char* usage, const char* summary,
                         const QString& details)
{
    if (!args.contains("--help") && !args.contains("-h"))
        return false;
    out << "Uso: folivex " << QString::fromUtf8(usage) << "\n" << QString::fromUtf8(summary) << "\n\n" << details;
    return true;
}

InputOutput take_input_output(QStringList& args)
{
    InputOutput io;
    io.output = take_option(args, "-o");
    // Looked up only when -o gave nothing. If both are given, --output stays in args and the loop
    // below rejects it.
    if (io.output.isEmpty())
        io.output = take_option(args, "--output");
    for (const QString& a : args)
        if (a.startsWith("--"))
            throw std::invalid_argument(("opzione sconosciuta: " + a).toStdString());
    if (args.size() != 1)
        throw std::invalid_argument("serve esattamente un file PDF in ingresso");
    if (io.output.isEmpty())
        throw std::invalid_argument("manca il file di uscita (-o FILE)");
    io.input = args.first();
    return io;
}

void fail(const QString& title, const std::exception& error)
{
    throw std::runtime_error((title + ": " + QString::fromUtf8(error.what())).toStdString());
}

} // namespace page_tool_cli
