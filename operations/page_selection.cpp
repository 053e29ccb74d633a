#include "operations/page_selection.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace {

// Saturates beyond what any document can hold, so a typed number of any length is read in
// one pass without overflow.
constexpr long long LIMIT = 1LL << 40;

// A whole number: optional sign and ASCII digits, other white space around it allowed.
std::optional<long long> whole_number(const QString& part)
{
    const QString s = part.trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size())
        return std::nullopt;
    long long value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < '0' || c > '9')
            return std::nullopt;
        value = std::min(LIMIT, value * 10 + (c - '0'));
    }
    return negative ? -value : value;
}

[[noreturn]] void fail(const QString& part, const QString& piece)
{
    QString message;
    if (piece.isEmpty())
        message = QString::fromUtf8("selezione di pagine non valida: manca un numero tra due virgole o dopo l'ultima");
    else if (part.trimmed().isEmpty())
        message = QString::fromUtf8("selezione di pagine non valida: in \"%1\" manca un numero").arg(piece);
    else
        message = QString::fromUtf8("selezione di pagine non valida: \"%1\" non è un numero intero").arg(part);
    throw PageSelectionError(message.toStdString());
}

} // namespace

std::vector<int> parse_pages(const QString& txt, int total)
{
    total = std::max(total, 0);
    const QString t = txt.trimmed().toLower();
    std::vector<int> all;
    if (t.isEmpty() || t == "tutte" || t == "all") {
        all.resize(size_t(total));
        for (int i = 0; i < total; ++i)
            all[size_t(i)] = i;
        return all;
    }

    QString compact = t;
    compact.remove(QChar(' '));
    // each range marks its ends only, so the cost is one pass over the pages in all
    std::vector<int> starts(size_t(total) + 1, 0);
    const QStringList pieces = compact.split(',');
    for (const QString& piece : pieces) {
        long long first = 0, last = 0;
        const int dash = piece.indexOf('-');
        if (dash >= 0) {
            const QString a = piece.left(dash), b = piece.mid(dash + 1);
            const auto start = whole_number(a);
            if (!start)
                fail(a, piece);
            const auto end = whole_number(b);
            if (!end)
                fail(b, piece);
            first = *start;
            last = *end;
        } else {
            const auto n = whole_number(piece);
            if (!n)
                fail(piece, piece);
            first = last = *n;
        }
        // limited to 1 .. total before enumerating
        first = std::max(first, 1LL);
        last = std::min(last, static_cast<long long>(total));
        if (first <= last) {
            ++starts[size_t(first - 1)];
            --starts[size_t(last)];
        }
    }
    int open = 0;
    for (int i = 0; i < total; ++i) {
        open += starts[size_t(i)];
        if (open > 0)
            all.push_back(i);
    }
    return all;
}
