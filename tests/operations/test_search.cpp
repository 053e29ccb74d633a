// Text search: the results box, the page list moved to the first hit, the 80-number limit,
// spaces-only terms, protected documents, and the command line.
#include "app/main_window.h"
#include "operations/search.h"
#include "support/fake_prompts.h"
#include "support/cli_run.h"
#include "support/fixtures.h"
#include "support/window_helpers.h"
#include "viewer/pdf_viewer.h"

#include <QListWidget>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the list as the results box writes it, both ends included: numbers(1, 3) gives "1, 2, 3".
// When from is greater than to, the result is empty.
QString numbers(int from, int to)
{
    QStringList n;
    for (int i = from; i <= to; ++i)
        n << QString::number(i);
    return n.join(", ");
}

} // namespace

// Searches generated documents through the window and through the command line. In the window a
// search takes its term from a scripted prompt, reports the pages in a box and selects the first
// hit in the page list. The box counts pages from 1 while list rows and viewer indexes count from
// 0, so page 2 is row 1. The documents are built once and only read afterwards, and each case
// opens its own window.
class SearchTests : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }


private Q_SLOTS:
    void initTestCase()
    {
        // "Contratto" on pages 2, 5 and 11 only, in varied case and split over two style runs
        std::vector<FixturePage> pages;
        for (int i = 1; i <= 12; ++i)
            pages.push_back(a4({QString("Pagina %1").arg(i)}));
        pages[1].lines << "Il contratto di fornitura";
        pages[4].lines << "CONTRATTO";
        // The word is found here only if the text of neighbouring runs is joined before it is
        // compared.
        pages[10].spans = {{"Con"}, {"tratto firmato", true}};
        make_pdf(path("dodici.pdf"), pages);
        // one line per page: "Voce N" with a space, except page 3's single word
        std::vector<FixturePage> many;
        for (int i = 1; i <= 100; ++i)
            many.push_back(a4({i == 3 ? QString("Voce") : QString("Voce %1").arg(i)}));
        make_pdf(path("cento.pdf"), many);
        // The word searched for later is on the second page, so a hit has to move the page list
        // away from row 0.
        make_pdf(path("protetto.pdf"), {a4({"pubblico"}), a4({"riservato interno"})}, "segreta");
    }

    void found_pages_listed_and_shown()
    {
        FakePrompts p;
        MainWindow w;
        // The window is given a size and really shown, because this case also asks the viewer
        // which page is visible, and that depends on its layout.
        w.resize(1200, 800);
        w.show();
        open_through_prompts(w, p, path("dodici.pdf"));
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(300); // the fit to the shown width settles first
        QCOMPARE(w.thumbs->currentRow(), 0);
        p.texts = {"contratto"};
        w.search_text();
        QVERIFY(p.unexpected.isEmpty());
        // The results box is the last entry, so the prompt for the term is the one before it.
        QCOMPARE(p.shown[p.shown.size() - 2].title, QString("Cerca nel PDF"));
        QCOMPARE(p.shown[p.shown.size() - 2].text, QString("Testo da cercare"));
        QVERIFY(!p.last_text_was_password);
        QCOMPARE(p.last()->kind, QString("information"));
        QCOMPARE(p.last()->title, QString("Risultati ricerca"));
        QCOMPARE(p.last()->text, QString("Trovato nelle pagine: 2, 5, 11"));
        QCOMPARE(w.thumbs->currentRow(), 1);
        // The row changes at once, but the viewer may need the event loop to finish scrolling, so
        // this check is retried until it holds or times out.
        QTRY_COMPARE(w.viewer->current_visible_page_index(), 1);

        // no hit: the box says so and the page list stays
        p.texts = {"inesistente"};
        w.search_text();
        QCOMPARE(p.last()->text, QString("Nessun risultato trovato."));
        // Still row 1 from the search before, not row 0: a search without hits does not reset the
        // selection.
        QCOMPARE(w.thumbs->currentRow(), 1);
    }

    void first_hit_already_current_moves_nothing()
    {
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("dodici.pdf"));
        // Attached after the document is open, so row changes made while opening are not counted.
        QSignalSpy moved(w.thumbs, &QListWidget::currentRowChanged);
        const int scroll = w.viewer->verticalScrollBar()->value();
        // The term is matched as a piece of text and without regard to case, so it also hits
        // "Pagina 10", "Pagina 11" and "Pagina 12". The first hit is page 1, already the current
        // row.
        p.texts = {"pagina 1"}; // pages 1, 10, 11, 12
        w.search_text();
        QCOMPARE(p.last()->text, QString("Trovato nelle pagine: 1, 10, 11, 12"));
        QCOMPARE(moved.count(), 0);
        QCOMPARE(w.viewer->verticalScrollBar()->value(), scroll);
    }

    void more_than_80_pages_lists_the_first_80()
    {
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("cento.pdf"));
        p.texts = {"voce"};
        w.search_text();
        // All 100 pages contain the word, page 3 included. The exact comparison also shows that
        // the text simply stops at 80, with no mark for the rest.
        QCOMPARE(p.last()->text, "Trovato nelle pagine: " + numbers(1, 80));
        QCOMPARE(search_results_text(std::vector<int>{7}), QString("Trovato nelle pagine: 7"));
    }

    void spaces_only_term_is_searched()
    {
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("cento.pdf"));
        // Two spaces are typed while the pages have one between "Voce" and the number, so a run of
        // spaces in the term matches a single space.
        p.texts = {"  "};
        w.search_text();
        // every page but the one whose text has no space in it
        QCOMPARE(p.last()->title, QString("Risultati ricerca"));
        // 99 pages match and the limit of 80 applies to the hits, not to page numbers: 1 and 2,
        // then the 78 pages from 4 to 81.
        QCOMPARE(p.last()->text, "Trovato nelle pagine: 1, 2, " + numbers(4, 81));
    }

    void protected_document_opened_with_its_password()
    {
        FakePrompts p;
        MainWindow w;
        p.texts = {"segreta"};
        open_through_prompts(w, p, path("protetto.pdf"));
        // Only the term is queued. A second request for the password during the search would take
        // this answer or be recorded as unexpected.
        p.texts = {"riservato"};
        w.search_text();
        QVERIFY(p.unexpected.isEmpty());
        QCOMPARE(p.last()->text, QString("Trovato nelle pagine: 2"));
        QCOMPARE(w.thumbs->currentRow(), 1);
    }

    void cancel_or_empty_term_shows_nothing()
    {
        // No value stands for a cancelled prompt and "" for one confirmed while empty. Both end
        // quietly, unlike a term made of spaces.
        for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("")}) {
            FakePrompts p;
            MainWindow w;
            open_through_prompts(w, p, path("dodici.pdf"));
            // Opening the document has already added entries, so the count is taken after it.
            const size_t before = p.shown.size();
            p.texts = {answer};
            w.search_text();
            QCOMPARE(p.shown.size(), before + 1); // the prompt only
            QCOMPARE(w.thumbs->currentRow(), 0);
        }
    }

    void unreadable_view_ends_in_search_error()
    {
        FakePrompts p;
        MainWindow w;
        write_bytes(path("rotto.pdf"), "non un pdf\n");
        open_through_prompts(w, p, path("rotto.pdf")); // the view holds no document afterwards
        QCOMPARE(p.last()->title, QString("Errore apertura PDF"));
        p.texts = {"x"};
        w.search_text();
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore ricerca"));
        QVERIFY(p.last()->text.startsWith("Errore ricerca\n\nDettagli: "));
        // The detail must not be empty, but its wording is left open.
        QVERIFY(p.last()->text.size() > QString("Errore ricerca\n\nDettagli: ").size());
    }

    void command_line()
    {
        CliRun r = folivex({"search", path("dodici.pdf"), "contratto"});
        QCOMPARE(r.code, 0);
        // One page number per line, counted from 1, with a line end after the last one too.
        QCOMPARE(r.out, QString("2\n5\n11\n"));
        // every matching page, not only the first 80
        r = folivex({"search", path("cento.pdf"), "voce"});
        QCOMPARE(r.code, 0);
        // Empty parts are skipped because the final line end would otherwise count as a 101st
        // entry.
        QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts).size(), 100);
        r = folivex({"search", path("dodici.pdf"), "inesistente"});
        // Finding nothing is a normal outcome for the command: exit code 0 and no output.
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString());

        r = folivex({"search", path("protetto.pdf"), "riservato"});
        QCOMPARE(r.code, 1);
        // Without a password the command fails, and its error text has to name the option that
        // supplies one.
        QVERIFY(r.err.contains("--password-file"));
        // With "-" the password is read from standard input, given here as the second argument.
        // The line end after it must not count as part of the password.
        r = folivex({"search", path("protetto.pdf"), "riservato", "--password-file", "-"}, "segreta\n");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("2\n"));
        r = folivex({"search", path("protetto.pdf"), "riservato", "--password-file", "-"}, "sbagliata\n");
        QCOMPARE(r.code, 1);

        // Code 2 marks a wrong call, here a missing or an empty term. Code 1 is for a well-formed
        // call that fails while running, such as the missing file below.
        QCOMPARE(folivex({"search", path("dodici.pdf")}).code, 2);
        QCOMPARE(folivex({"search", path("dodici.pdf"), ""}).code, 2);
        r = folivex({"search", path("mancante.pdf"), "x"});
        QCOMPARE(r.code, 1);
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(folivex({"search", "--help"}).code, 0);
    }
};

QTEST_MAIN(SearchTests)
#include "test_search.moc"
