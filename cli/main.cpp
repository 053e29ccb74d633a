/*
 * Runs the folivex tool: it finds the subcommand named by the first argument, starts the kind of
 * Qt application that command needs and turns its result into the exit code. Commands enter the
 * shared table through register_command() during static initialisation, so the table is complete
 * when main() reads it. They use take_option() and take_flag() to strip their options from the
 * arguments, leaving the file names. A std::invalid_argument exits with 2 and the usage line, any
 * other std::exception with 1.
 */
#include "cli/command_registry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {
std::vector<CliCommand>& table()
{
    // A local static is built on first use. The commands register from static initialisers in
    // several source files, whose order is not fixed, so a plain global could be used before it
    // was constructed.
    static std::vector<CliCommand> commands;
    return commands;
}

void usage(QTextStream& out)
{
    out << "Uso: folivex COMANDO [ARGOMENTI]\n\nComandi:\n";
    for (const CliCommand& c : registered_commands())
        out << "  " << c.usage << "\n      " << QString::fromUtf8(c.summary) << "\n";
}
} // namespace

bool register_command(const CliCommand& command)
{
    // The result carries no information; it gives the FOLIVEX_COMMAND macro a value to initialise
    // its static variable with, and that runs this call.
    table().push_back(command);
    return true;
}

const std::vector<CliCommand>& registered_commands()
{
    return table();
}

// Removes the first occurrence together with its value: from "-o a.pdf b.pdf" it returns a.pdf and
// leaves b.pdf. An empty value looks the same as an absent option, so callers that must tell them
// apart check args.contains() first.
QString take_option(QStringList& args, const QString& name)
{
    const int i = args.indexOf(name);
    if (i < 0)
        return {};
    if (i + 1 >= args.size())
        throw std::invalid_argument(("manca il valore di " + name).toStdString());
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

bool take_flag(QStringList& args, const QString& name)
{
    return args.removeAll(name) > 0;
}

namespace {
// Qt's own diagnostics (a missing XDG_RUNTIME_DIR, font notes) are not ours to print: the
// tool's output and its error messages are all a script should see.
void drop_qt_messages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

int main(int argc, char** argv)
{
    // Installed before the application object exists, so that messages from its construction are
    // filtered too.
    qInstallMessageHandler(drop_qt_messages);
    // images are painted with Qt's painter in some commands: a GUI application without a
    // window system
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The choice is made from argv because the type of the application object depends on it. It
    // stays null for help or an unknown name, and then the GUI kind is started.
    const CliCommand* chosen = nullptr;
    if (argc > 1)
        for (const CliCommand& c : registered_commands())
            if (std::strcmp(argv[1], c.name) == 0)
                chosen = &c;
    std::unique_ptr<QCoreApplication> app_holder;
    if (chosen && !chosen->needs_gui)
        app_holder = std::make_unique<QCoreApplication>(argc, argv);
    else
        app_holder = std::make_unique<QGuiApplication>(argc, argv);
    QCoreApplication& app = *app_holder;
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h" || args.first() == "help") {
        // A call without arguments is an error, with the list on stderr and exit code 2. Help that
        // was asked for goes to stdout with 0.
        usage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const CliCommand& c : registered_commands()) {
        if (name == QLatin1String(c.name)) {
            if (args.contains("--help") && !c.handles_help) {
                out << "Uso: folivex " << c.usage << "\n" << QString::fromUtf8(c.summary) << "\n";
                return 0;
            }
            try {
                // std::invalid_argument is itself a std::exception, so its handler has to come
                // first or the usage line and exit code 2 would be lost.
                return c.run(args, out, err);
            } catch (const std::invalid_argument& e) {
                err << "folivex " << name << ": " << QString::fromUtf8(e.what()) << "\nUso: folivex " << c.usage << "\n";
                return 2;
            } catch (const std::exception& e) {
                err << "folivex " << name << ": " << QString::fromUtf8(e.what()) << "\n";
                return 1;
            }
        }
    }
    err << "folivex: comando sconosciuto: " << name << "\n";
    usage(err);
    return 2;
}
