// Page rotation: the /Rotate poppler reads after the tool, the content left alone, and the
// window's prompts and failures.
#include "app/main_window.h"
#include "operations/page_selection.h"
#include "operations/rotate_pages.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/page_tool_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Turns pages of small generated PDFs and reads the angles back with poppler, so the outcome is
// judged by a reader independent of the tool. The fixtures are built once in a shared temporary
// folder, and later cases depend on them staying as built, so each result goes to a name of its
// own. The first cases call rotate_pdf_pages directly and look at angles, words and thrown errors.
// The last two drive a MainWindow whose prompts take their answers from FakePrompts, in the order
// in which they were queued.
class RotatePagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // Each word is tagged with its page index, counted from 0, so a word that moved to another
    // page shows up as a difference even if its text is the same.
    static QStringList words_of(const QString& pdf)
    {
        QStringList out;
        for (const WordBox& w : poppler_words(pdf))
            out << QString("%1:%2").arg(w.page).arg(w.text);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        FixturePage r90 = a4({"Seconda"});
        r90.rotate = 90;
        // The third page has both a rotation and a page box that does not start at 0,0, so the
        // sums are also tried on a page with unusual geometry.
        FixturePage r270 = letter({"Terza"});
        r270.rotate = 270;
        r270.origin_x = 40;
        r270.origin_y = -30;
        make_pdf(path("ruotate.pdf"), {a4({"Prima"}), r90, r270});
        make_numbered_pdf(path("tre.pdf"), 3);
        make_numbered_pdf(path("protetto.pdf"), 2, "segreta");
    }

    void chosen_pages_turn_modulo_360()
    {
        // The starting angles are checked first, because the sums below build on them.
        QCOMPARE(poppler_rotations(path("ruotate.pdf")), (std::vector<int>{0, 90, 270}));
        RotateOptions o;
        o.angle = 180;
        o.pages = "1,3";
        const RotateOutcome r = rotate_pdf_pages(path("ruotate.pdf"), path("r180.pdf"), o);
        QCOMPARE(r.page_count, 3);
        QCOMPARE(r.rotated, 2);
        // Page 1 goes from 0 to 180 and page 3 from 270 + 180 = 450 to 90. Page 2 was not chosen
        // and keeps its 90.
        QCOMPARE(poppler_rotations(path("r180.pdf")), (std::vector<int>{180, 90, 90}));
        // only the attribute changes: every word is still on its page
        QStringList before = words_of(path("ruotate.pdf")), after = words_of(path("r180.pdf"));
        // Sorting leaves out the order in which the words are reported, so only their text and
        // page are compared.
        before.sort();
        after.sort();
        QCOMPARE(after, before);
        QVERIFY(run_program("qpdf", {"--check", path("r180.pdf")}).contains("No syntax or stream encoding errors"));

        o.angle = 270;
        o.pages = "tutte";
        rotate_pdf_pages(path("ruotate.pdf"), path("r270.pdf"), o);
        // Here 0 + 270 = 270, 90 + 270 = 360 becomes 0, and 270 + 270 = 540 becomes 180.
        QCOMPARE(poppler_rotations(path("r270.pdf")), (std::vector<int>{270, 0, 180}));

        // four quarter turns bring every page back
        QString in = path("ruotate.pdf");
        o.angle = 90;
        // Each turn reads the file the previous one wrote. The output needs a new name every time
        // because the tool refuses to write over its input. The selection is still "tutte" from
        // the step above.
        for (int i = 0; i < 4; ++i) {
            const QString out = path(QString("giro%1.pdf").arg(i));
            rotate_pdf_pages(in, out, o);
            in = out;
        }
        QCOMPARE(poppler_rotations(in), (std::vector<int>{0, 90, 270}));
    }

    // /Rotate inherited from the page tree counts as the page's rotation, and only the
    // chosen pages change
    void nested_page_tree_with_inherited_rotation()
    {
        make_nested_tree_pdf(path("albero.pdf"));
        QCOMPARE(poppler_rotations(path("albero.pdf")), (std::vector<int>{90, 0, 90}));
        RotateOptions o;
        o.angle = 90;
        rotate_pdf_pages(path("albero.pdf"), path("albero_tutte.pdf"), o);
        // No selection was set, so this also shows that the default covers the whole document: 90,
        // 0 and 90 each gain 90.
        QCOMPARE(poppler_rotations(path("albero_tutte.pdf")), (std::vector<int>{180, 90, 180}));
        o.angle = 270;
        o.pages = "3,2";
        rotate_pdf_pages(path("albero.pdf"), path("albero_23.pdf"), o);
        // The order "3,2" makes no difference: page 2 goes from 0 to 270, page 3 from 90 + 270 =
        // 360 to 0, and page 1 keeps its inherited 90.
        QCOMPARE(poppler_rotations(path("albero_23.pdf")), (std::vector<int>{90, 270, 0}));
        // Left unsorted on purpose of the check: the pages must stay in document order even though
        // the selection named 3 before 2.
        QCOMPARE(words_of(path("albero_23.pdf")), (QStringList{"0:Uno", "1:Due", "2:Tre"}));
    }

    void failures_write_nothing()
    {
        RotateOptions o;
        // A range with two dashes cannot be parsed, which has its own exception type. The missing
        // password and the output equal to the input are only required to throw something derived
        // from std::exception.
        o.pages = "1-2-3";
        QVERIFY_THROWS_EXCEPTION(PageSelectionError, rotate_pdf_pages(path("tre.pdf"), path("no1.pdf"), o));
        o.pages = "tutte";
        QVERIFY_THROWS_EXCEPTION(std::exception, rotate_pdf_pages(path("protetto.pdf"), path("no2.pdf"), o));
        QVERIFY_THROWS_EXCEPTION(std::exception, rotate_pdf_pages(path("tre.pdf"), path("tre.pdf"), o));
        QVERIFY(!QFileInfo::exists(path("no1.pdf")));
        QVERIFY(!QFileInfo::exists(path("no2.pdf")));
        // Hidden files are listed too, so a temporary file left by one of the failed runs would be
        // found whatever its name starts with.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(left.filter(".tmp").isEmpty(), qPrintable(left.join(' ')));
        // The same options succeed once the password is given, so the earlier failure came from
        // its absence. The angle was never set, and the result shows that it defaults to 90.
        rotate_pdf_pages(path("protetto.pdf"), path("si.pdf"), o, "segreta");
        QCOMPARE(poppler_rotations(path("si.pdf")), (std::vector<int>{90, 90}));
    }

    void window_flow()
    {
        FakePrompts p;
        MainWindow w;
        p.files.push_back(path("tre.pdf"));
        w.open_pdf();
        // Hash of the opened file, compared at the end to show that the rotations only went to
        // working copies.
        const QByteArray opened = sha256_of(path("tre.pdf"));

        // cancelling either prompt changes nothing
        p.texts = {std::nullopt};
        w.rotate_pages();
        // The first run is cancelled at the angle. This one answers the angle and cancels at the
        // pages, so the tool must not have started work after the first answer.
        p.texts = {QString("90"), std::nullopt};
        w.rotate_pages();
        QVERIFY(QDir(w.work.temp_dir_path()).entryList(QDir::Files).isEmpty());
        QVERIFY(!w.work.dirty);

        p.texts = {QString("270"), QString("2")};
        w.rotate_pages();
        // A successful rotation shows no box, so the last two entries are the angle prompt
        // followed by the page prompt.
        QCOMPARE(p.shown[p.shown.size() - 2].kind, QString("get_item"));
        QCOMPARE(p.shown[p.shown.size() - 2].title, QString("Ruota pagine"));
        QCOMPARE(p.shown[p.shown.size() - 2].text, QString("Angolo"));
        QCOMPARE(p.shown.back().kind, QString("get_text"));
        QCOMPARE(p.shown.back().title, QString("Pagine"));
        QCOMPARE(p.shown.back().text, QString("Pagine da ruotare: tutte oppure es. 1,3,5-8"));
        const QRegularExpression re(QString::fromUtf8("^Aperto: work_rotate_[0-9a-f]{32}\\.pdf — 3 pagine — modificato$"));
        QVERIFY2(re.match(w.status->text()).hasMatch(), qPrintable(w.status->text()));
        QCOMPARE(poppler_rotations(*w.work.current_pdf), (std::vector<int>{0, 270, 0}));
        // Taken as a copy, since current_pdf changes with the next successful rotation.
        const QString rotated = *w.work.current_pdf;

        // a bad selection: the error box names the piece, the working copy stays
        p.texts = {QString("90"), QString("1,a")};
        w.rotate_pages();
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore rotazione"));
        QVERIFY(p.last()->text.startsWith("Errore rotazione\n\nDettagli: "));
        // The "1" before the comma is valid, so the message has to quote the piece that failed and
        // not the whole selection.
        QVERIFY(p.last()->text.contains("\"a\""));
        QCOMPARE(w.work.current_pdf, std::optional<QString>(rotated));

        // a selection that names no page still makes a new, modified working copy
        p.texts = {QString("180"), QString("11")};
        // Page 11 does not exist in a three-page document, but the text parses, so this is no
        // error. The angles stay at 0, 270, 0 because no page was turned.
        w.rotate_pages();
        QVERIFY(*w.work.current_pdf != rotated);
        QVERIFY(w.work.dirty);
        QVERIFY(w.status->text().endsWith(QString::fromUtf8(" — modificato")));
        QCOMPARE(poppler_rotations(*w.work.current_pdf), (std::vector<int>{0, 270, 0}));

        // Resetting goes back to the file opened at the start, past both working copies, and the
        // status loses its "modificato" mark.
        w.reset_original();
        QCOMPARE(w.status->text(), QString::fromUtf8("Aperto: tre.pdf — 3 pagine"));
        QCOMPARE(sha256_of(path("tre.pdf")), opened);
        QVERIFY(p.unexpected.isEmpty());
    }

    void protected_working_copy_ends_in_the_error_box()
    {
        FakePrompts p;
        MainWindow w;
        p.files.push_back(path("protetto.pdf"));
        // Used up in order: the password on opening, then the angle and the pages for the
        // rotation.
        p.texts = {QString("segreta"), QString("90"), QString("tutte")};
        w.open_pdf();
        w.rotate_pages();
        QCOMPARE(p.last()->title, QString("Errore rotazione"));
        QVERIFY(p.last()->text.contains("password"));
        // After the failure the window still points at the protected file itself, and the working
        // folder has no leftover, hidden or not.
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("protetto.pdf")));
        QVERIFY(!w.work.dirty);
        QVERIFY(QDir(w.work.temp_dir_path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_MAIN(RotatePagesTest)
#include "test_rotate_pages.moc"
