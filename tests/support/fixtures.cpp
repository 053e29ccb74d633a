/*
 * Writes small PDFs and offers file and process helpers. make_pdf works in two stages: it first
 * composes one content stream per page as text, then opens a MuPDF document and appends the pages,
 * each with fonts and an optional image as resources. The streams and the pages are matched by
 * index, so both loops must run in the same order.
 */
#include "support/fixtures.h"
#include "support/mupdf_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

std::string num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    // the tests also run under an Italian LC_NUMERIC: no decimal commas in a content stream
    for (char* c = buf; *c; ++c)
        if (*c == ',')
            *c = '.';
    return buf;
}

// Characters up to U+00FF become one byte and others a question mark. Parentheses and backslashes
// get a backslash, since a bare one could end the string early: a(b becomes (a\(b).
std::string pdf_string(const QString& s)
{
    std::string out = "(";
    for (QChar c : s) {
        const char ch = c.unicode() < 256 ? char(c.unicode()) : '?';
        if (ch == '(' || ch == ')' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + ")";
}

} // namespace

void make_pdf(const QString& path, const std::vector<FixturePage>& pages, const QString& user_password)
{
    const QByteArray upw = user_password.toUtf8();
    const QByteArray opw = ("owner-" + user_password).toUtf8();
    std::vector<std::string> streams;
    for (const FixturePage& p : pages) {
        std::string s;
        // Lines are placed down from the top edge, which a shifted origin moves: with top at 800
        // the baselines are 728, 708, 688.
        const double top = p.origin_y + p.height;
        // The image is drawn first so that text lies over it. The q and Q pair confines the
        // scaling matrix, which would otherwise enlarge the text as well.
        if (p.image)
            s += "q " + num(p.width / 2) + " 0 0 " + num(p.height / 3) + " " + num(p.origin_x + p.width / 4) + " "
                 + num(p.origin_y + p.height / 3) + " cm /Im0 Do Q\n";
        int k = 0;
        for (const QString& line : p.lines) {
            s += "BT /F1 12 Tf " + num(p.origin_x + 72) + " " + num(top - 72 - 20 * k) + " Td " + pdf_string(line)
                 + " Tj ET\n";
            ++k;
        }
        // Spans take the line after the last plain one, as k has already moved on. They share one
        // text object with a single Td, so each starts where the previous ended, only the font
        // changing.
        if (!p.spans.empty()) {
            s += "BT " + num(p.origin_x + 72) + " " + num(top - 72 - 20 * k) + " Td ";
            for (const FixtureSpan& span : p.spans)
                s += std::string(span.times ? "/F2" : "/F1") + " 12 Tf " + pdf_string(span.text) + " Tj ";
            s += "ET\n";
        }
        streams.push_back(s);
    }
    pdf_write_options opts = pdf_default_write_options;
    opts.do_compress = 1;
    opts.do_garbage = 1;
    // An empty user password means no encryption at all. Otherwise the owner password is derived
    // from it: "abc" gives "owner-abc".
    if (!upw.isEmpty()) {
        opts.do_encrypt = PDF_ENCRYPT_AES_256;
        opts.permissions = 564;
        // The copy is cut to the size of the option's array and always terminated.
        fz_strlcpy(opts.upwd_utf8, upw.constData(), sizeof opts.upwd_utf8);
        fz_strlcpy(opts.opwd_utf8, opw.constData(), sizeof opts.opwd_utf8);
    } else {
        opts.do_encrypt = PDF_ENCRYPT_NONE;
    }
    write_mupdf_fixture(path, opts, [&](fz_context* ctx, pdf_document* doc) {
        pdf_obj* f1 = add_base14_font(ctx, doc, "Helvetica");
        pdf_obj* f2 = add_base14_font(ctx, doc, "Times-Roman");
        pdf_obj* im = add_grey_image(ctx, doc, 64, 0x80);
        for (size_t i = 0; i < pages.size(); ++i) {
            const FixturePage& p = pages[i];
            pdf_obj* res = pdf_new_dict(ctx, doc, 2);
            pdf_obj* fonts = pdf_dict_put_dict(ctx, res, PDF_NAME(Font), 2);
            // The dictionaries take their own references, so the fonts and the image are shared by
            // the pages and dropped once after the loop, while res is dropped for each page.
            pdf_dict_puts(ctx, fonts, "F1", f1);
            pdf_dict_puts(ctx, fonts, "F2", f2);
            if (p.image) {
                pdf_obj* xobj = pdf_dict_put_dict(ctx, res, PDF_NAME(XObject), 1);
                pdf_dict_puts(ctx, xobj, "Im0", im);
            }
            const fz_rect box = fz_make_rect(p.origin_x, p.origin_y, p.origin_x + p.width, p.origin_y + p.height);
            append_page(ctx, doc, box, p.rotate, res, streams[i].data(), streams[i].size());
            pdf_drop_obj(ctx, res);
        }
        pdf_drop_obj(ctx, f1);
        pdf_drop_obj(ctx, f2);
        pdf_drop_obj(ctx, im);
    });
}

void make_numbered_pdf(const QString& path, int n, const QString& user_password)
{
    std::vector<FixturePage> pages;
    // Numbering starts at 1, so the page at index 2 reads "Pagina di prova 3".
    for (int i = 1; i <= n; ++i)
        pages.push_back(a4({QString("Pagina di prova %1").arg(i)}));
    make_pdf(path, pages, user_password);
}

void write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write throws just like a failed open, so a test does not go on with a truncated
    // fixture.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray read_bytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A file that cannot be read yields the hash of empty input, because read_bytes returns an empty
// array for it. Two missing files therefore compare as equal.
QByteArray sha256_of(const QString& path)
{
    return QCryptographicHash::hash(read_bytes(path), QCryptographicHash::Sha256).toHex();
}

// The exit code is -1 both when the program does not start and when it crashes. If it does not
// start, error_output is left untouched, so the caller should not rely on its being cleared.
QString run_program(const QString& program, const QStringList& args, int* exit_code, QString* error_output)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        if (exit_code)
            *exit_code = -1;
        return {};
    }
    p.waitForFinished(300000);
    if (exit_code)
        *exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (error_output)
        *error_output = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}
