// Subcommands of the folivex command-line tool. Each lives in its own file and registers
// itself with FOLIVEX_COMMAND, so adding one touches nothing else.
#pragma once

#include <QStringList>
#include <QTextStream>
#include <vector>

struct CliCommand {
    const char* name;
    const char* usage;   // one line: "info FILE [--password PW]"
    const char* summary; // what it does, one line
    // args are the arguments after the subcommand's name; the result is the exit code
    int (*run)(const QStringList& args, QTextStream& out, QTextStream& err);
    // true when run() answers --help itself with more than the usage line
    bool handles_help = false;
    // false for commands that never paint: they start without the GUI half of Qt, which
    // is most of the start-up time of a short command
    bool needs_gui = true;
};

bool register_command(const CliCommand& command);
const std::vector<CliCommand>& registered_commands();

// Takes "--name VALUE" out of args; empty when absent. Throws std::invalid_argument when the
// option has no value.
QString take_option(QStringList& args, const QString& name);
// Takes a flag "--name" out of args; true when it was there.
bool take_flag(QStringList& args, const QString& name);

#define FOLIVEX_CLI_CONCAT2(a, b) a##b
#define FOLIVEX_CLI_CONCAT(a, b) FOLIVEX_CLI_CONCAT2(a, b)
#define FOLIVEX_COMMAND(...) \
    static const bool FOLIVEX_CLI_CONCAT(folivex_command_, __LINE__) = register_command(CliCommand{__VA_ARGS__})
