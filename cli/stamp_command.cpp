// folivex stamp: writes the stamp the "🔖 Timbro" dialogs would, without them.
#include "cli/command_registry.h"
#include "engine/atomic_file.h"
#include "stamp/stamp_job.h"

#include <QFileInfo>
#include <cmath>
#include <stdexcept>

namespace {

// Parses value as a whole number, both bounds included. For --width-mm, 20 and 200 pass while 19
// and "85.5" are refused; name is used just for the message.
int whole(const QString& name, const QString& value, int min, int max)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok || v < min || v > max)
        throw std::invalid_argument(
            QString("%1 vuole un numero intero da %2 a %3").arg(name).arg(min).arg(max).toStdString());
    return v;
}

double points(const QString& name, const QString& value)
{
    bool ok = false;
    const double v = value.toDouble(&ok); // always a '.' decimal separator
    if (!ok || !std::isfinite(v))
        throw std::invalid_argument((name + " vuole un numero").toStdString());
    return v;
}

// Fills a StampJob from the options, then lets run_stamp_job do the work. A field whose option is
// missing mostly keeps the value StampJob starts with, so the defaults live there.
int run_stamp(const QStringList& in, QTextStream& out, QTextStream&)
{
    QStringList args = in;
    StampJob job;
    job.target = take_option(args, "-o");
    // Each pass takes one --line, so the lines keep their command-line order and the loop ends
    // when none is left. A blank line is kept and counts towards the limit.
    while (args.contains("--line")) {
        job.design.lines << take_option(args, "--line").trimmed();
        if (job.design.lines.size() > MAX_LINES)
            throw std::invalid_argument("al massimo 6 righe (--line)");
    }
    const QString font = take_option(args, "--font");
    if (!font.isEmpty())
        job.design.font_family = font;
    job.design.emphasize_first = !take_flag(args, "--no-emphasis");
    job.design.logo_path = take_option(args, "--logo");
    const QString position = take_option(args, "--logo-position");
    if (!position.isEmpty() && position != "sinistra" && position != "destra")
        throw std::invalid_argument("--logo-position vuole sinistra o destra");
    // Left is the default: a missing position and "sinistra" both give true.
    job.design.logo_left = position != "destra";
    const QString gap = take_option(args, "--logo-gap-mm");
    if (!gap.isEmpty())
        job.design.logo_gap_mm = whole("--logo-gap-mm", gap, 0, 30);
    const QString width = take_option(args, "--width-mm");
    if (!width.isEmpty())
        job.design.width_mm = whole("--width-mm", width, 20, 200);
    const bool no_border = take_flag(args, "--no-border");
    const QString border_width = take_option(args, "--border-width");
    // Checked before either value is stored, as a width for a border that is switched off would be
    // a contradiction.
    if (no_border && !border_width.isEmpty())
        throw std::invalid_argument("--no-border e --border-width si escludono");
    job.design.border = !no_border;
    if (!border_width.isEmpty())
        job.design.border_width = whole("--border-width", border_width, 1, 8);
    const QString angle = take_option(args, "--angle");
    if (!angle.isEmpty())
        job.angle = whole("--angle", angle, -180, 180);
    const QString page = take_option(args, "--page");
    if (page.isEmpty())
        throw std::invalid_argument("manca --page");
    // The command line counts pages from 1 and the job from 0, so --page 1 becomes index 0. The
    // upper bound fits in an int.
    job.page_index = whole("--page", page, 1, 1000000000) - 1;
    const QString x = take_option(args, "--x");
    const QString y = take_option(args, "--y");
    if (x.isEmpty() != y.isEmpty())
        throw std::invalid_argument("--x e --y vanno dati insieme");
    // With both coordinates missing, top_left is left untouched and the job keeps its own default
    // placement.
    if (!x.isEmpty())
        job.top_left = QPointF(points("--x", x), points("--y", y));

    // By now the known options are gone, so one plain argument must remain; a lone unknown option
    // is refused here too.
    if (args.size() != 1 || args.first().startsWith("--"))
        throw std::invalid_argument("serve esattamente un file di ingresso");
    job.source = args.first();
    if (job.target.isEmpty())
        throw std::invalid_argument("manca -o OUT");
    // Lines were trimmed when read, so --line " " counts as empty. A stamp made of such lines
    // alone needs a logo to be accepted.
    bool any_text = false;
    for (const QString& l : job.design.lines)
        any_text = any_text || !l.isEmpty();
    if (!any_text && job.design.logo_path.isEmpty())
        throw std::invalid_argument("Inserisci almeno una riga di testo oppure scegli un logo.");
    if (same_file(job.source, job.target))
        throw std::invalid_argument("il file di uscita deve essere diverso da quello di ingresso");

    // The rectangle reported is the one the job returns, so the output also tells where a stamp
    // without --x and --y was put.
    const QRectF r = run_stamp_job(job);
    out << "Timbro inserito: pagina " << job.page_index + 1 << ", x " << QString::number(r.x(), 'f', 2) << " y "
        << QString::number(r.y(), 'f', 2) << " larghezza " << QString::number(r.width(), 'f', 2) << " altezza "
        << QString::number(r.height(), 'f', 2) << " pt\n"
        << QFileInfo(job.target).absoluteFilePath() << "\n";
    return 0;
}

} // namespace

FOLIVEX_COMMAND("stamp",
                "stamp IN -o OUT --line TESTO [--line TESTO ...] [--font F] [--no-emphasis] [--logo FILE "
                "--logo-position sinistra|destra --logo-gap-mm N] [--width-mm 85] [--no-border | --border-width N] "
                "[--angle GRADI] --page N [--x PT --y PT]",
                "inserisce un timbro (fino a 6 righe, logo, cornice, rotazione) in una pagina", run_stamp);
