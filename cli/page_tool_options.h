// Options shared by the page-tool subcommands (watermark, rotate, compress): the opening
// password read from a file, whole-number options with their ranges, --help, the input and
// the output.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace page_tool_cli {

// "--password-file F": the first line of F ("-" for standard input), or empty when absent.
// Passwords never travel as command-line values, which other users can see. Throws
// std::runtime_error when the file cannot be read.
QString take_password_file(QStringList& args);

// "--name N" as a whole number within min .. max, fallback when absent. Throws
// std::invalid_argument for anything else.
int take_int_option(QStringList& args, const QString& name, int fallback, int min, int max);

// True, after printing help to out, when args hold --help or -h.
bool print_help_if_asked(const QStringList& args, QTextStream& out, const char* usage, const char* summary,
                         const QString& details);

struct InputOutput {
    QString input;
    QString output;
};
// Takes "-o OUT" (or "--output OUT") and then expects exactly one argument left, the input.
// Throws std::invalid_argument otherwise, or for an unknown option.
InputOutput take_input_output(QStringList& args);

// The failure as the window reports it: "{title}: {details}".
[[noreturn]] void fail(const QString& title, const std::exception& error);

} // namespace page_tool_cli
