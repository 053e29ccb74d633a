// folivex split IN --start S --end E --dir DIR and folivex extract IN --start S --end E -o OUT.
#include "cli/command_registry.h"
#include "operations/split.h"

#include <QDir>
#include <stdexcept>

namespace {

// Takes a required page number, counted from 1. Text such as "2.5" or a value too large for int
// fails in toInt. The document is not open yet, so the number is not compared with its page count
// here.
int page_option(QStringList& args, const QString& name)
{
    const QString value = take_option(args, name);
    if (value.isEmpty())
        throw std::invalid_argument(("manca " + name).toStdString());
    bool ok = false;
    const int page = value.toInt(&ok);
    if (!ok || page < 1)
        throw std::invalid_argument(("numero di pagina non valido per " + name + ": " + value).toStdString());
    return page;
}

// Call this after every known option has been taken: whatever still starts with "--" is then
// reported by name, before the count is checked. For "a.pdf --foo 3" the message names --foo
// instead of complaining about the number of files.
QString single_input(const QStringList& args)
{
    for (const QString& a : args)
        if (a.startsWith("--"))
            throw std::invalid_argument(("opzione sconosciuta: " + a).toStdString());
    if (args.size() != 1)
        throw std::invalid_argument("serve esattamente un PDF");
    return args.first();
}

int run_split(const QStringList& in, QTextStream& out, QTextStream&)
{
    QStringList args = in;
    const int start = page_option(args, "--start");
    const int end = page_option(args, "--end");
    const QString dir = take_option(args, "--dir");
    if (dir.isEmpty())
        throw std::invalid_argument("manca --dir");
    const QString input = single_input(args);
    auto source = engine::PdfPageSource::open(input);
    const QStringList written = operations::split_single_pages(*source, start, end, dir);
    // Counts the files that the operation returned, not end - start + 1.
    out << "Pagine esportate: " << written.size() << " file in " << QDir::toNativeSeparators(dir) << "\n";
    return 0;
}

int run_extract(const QStringList& in, QTextStream& out, QTextStream&)
{
    QStringList args = in;
    const int start = page_option(args, "--start");
    const int end = page_option(args, "--end");
    const QString output = take_option(args, "-o");
    if (output.isEmpty())
        throw std::invalid_argument("manca -o OUT");
    const QString input = single_input(args);
    auto source = engine::PdfPageSource::open(input);
    // There is no test for OUT being the same file as IN, since the usage text allows it.
    operations::extract_pages(*source, start, end, output);
    // The message shows the bounds page_range gives for the same two numbers, rather than the raw
    // option values.
    const auto [first, last] = operations::page_range(start, end);
    out << "Creato: " << output << " (pagine " << first << "-" << last << ")\n";
    return 0;
}

} // namespace

FOLIVEX_COMMAND("split", "split IN --start S --end E --dir DIR",
                "salva ogni pagina da S a E come DIR/pagina_N.pdf", run_split, false, false);
FOLIVEX_COMMAND("extract", "extract IN --start S --end E -o OUT",
                "salva le pagine da S a E in un nuovo PDF (OUT può essere IN stesso)", run_extract, false, false);
