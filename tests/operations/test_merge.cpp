// Merging: the queue dialog, the core and the window operation.
#include "app/main_window.h"
#include "engine/engine_error.h"
#include "operations/merge.h"
#include "operations/merge_queue_dialog.h"
#include "support/doc_tools_fixtures.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each page carries its prefix and a number from 1, such as "Secondo 4", so the extracted text
// tells both the source file and the page within it.
std::vector<FixturePage> titled_pages(const QString& prefix, int n)
{
    std::vector<FixturePage> pages;
    for (int i = 1; i <= n; ++i)
        pages.push_back(a4({QString("%1 %2").arg(prefix).arg(i)}));
    return pages;
}

// The page number counts from 1. Trimming removes the line end and the form feed pdftotext puts
// after a page, so results compare directly with the fixture text.
QString page_text(const QString& file, int page)
{
    return run_program("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), file, "-"}).trimmed();
}

// The colon is part of the match, so asking for "Page" would not pick up the "Pages" line. A field
// that pdfinfo does not print comes back as an empty string.
QString pdfinfo_field(const QString& file, const QString& field)
{
    const QString out = run_program("pdfinfo", {file});
    for (const QString& line : out.split('\n'))
        if (line.startsWith(field + ":"))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// qpdf also exits with a non-zero code when it has only warnings, so this demands a file without
// either errors or warnings.
bool qpdf_check_ok(const QString& file)
{
    int code = -1;
    run_program("qpdf", {"--check", file}, &code);
    return code == 0;
}

// The label has to match in full, "+ " prefix included. The result is null when no button carries
// it.
QPushButton* button(QDialog& d, const QString& text)
{
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

// Input files are made once and shared by the tests, so a test that overwrites an input must work
// on a copy of its own, as output_may_be_one_of_the_inputs() does.
class MergeTests : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    // Qt Test runs this slot once, before the tests. Later expectations depend on these page
    // counts and titles: 3 "Primo", 5 "Secondo" and 2 "Riservato" pages, the last file opened with
    // the password given here.
    void initTestCase()
    {
        make_pdf(path("tre.pdf"), titled_pages("Primo", 3));
        make_pdf(path("cinque.pdf"), titled_pages("Secondo", 5));
        make_pdf(path("protetto.pdf"), titled_pages("Riservato", 2), "segreta");
        make_annotated_pdf(path("note_a.pdf"), "Note A");
        make_annotated_pdf(path("note_b.pdf"), "Note B");
        write_bytes(path("rotto.pdf"), "non un pdf");
    }

    void three_and_five_pages_give_eight_in_order()
    {
        const QString out = path("otto.pdf");
        QList<QPair<int, int>> steps;
        const operations::MergeResult r = operations::merge_pdfs(
            {{path("tre.pdf"), path("cinque.pdf")}, out, {}, [&](int done, int total) { steps.append({done, total}); }});
        QCOMPARE(r.pages, 8);
        // one step per file read and one before the save, for the progress dialog
        QCOMPARE(steps, (QList<QPair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
        QVERIFY(qpdf_check_ok(out));
        QCOMPARE(pdfinfo_field(out, "Pages"), QString("8"));
        QCOMPARE(pdfinfo_field(out, "Encrypted"), QString("no"));
        QCOMPARE(page_text(out, 1), QString("Primo 1"));
        // Pages 3 and 4 are the seam between the two inputs, where a page lost, doubled or swapped
        // would show first.
        QCOMPARE(page_text(out, 3), QString("Primo 3"));
        QCOMPARE(page_text(out, 4), QString("Secondo 1"));
        QCOMPARE(page_text(out, 8), QString("Secondo 5"));
    }

    void annotations_and_links_survive_without_dragging_pages_along()
    {
        const QString out = path("note.pdf");
        operations::merge_pdfs({{path("note_a.pdf"), path("note_b.pdf")}, out, {}, {}});
        QVERIFY(qpdf_check_ok(out));
        const auto pages = read_annotations(out);
        // Each annotated input has three pages, so the second copy's pages start at index 3.
        QCOMPARE(int(pages.size()), 6);
        // both copies alike, the second shifted by three pages
        for (int base : {0, 3}) {
            const auto& first = pages[size_t(base)];
            QCOMPARE(int(first.size()), 5);
            QCOMPARE(first[0].subtype, QString("Text"));
            QVERIFY(first[0].popup_linked);
            QCOMPARE(first[1].subtype, QString("Popup"));
            // Destinations are page indexes from 0. The link leads to the third page of its own
            // copy: index 2 for the first file and 5 for the second.
            QCOMPARE(first[2].dest_page, base + 2); // explicit destination
            // Both inputs come from the same fixture maker, so the second copy's link must lead to
            // index 4. Index 1 would mean it was resolved against the first file.
            QCOMPARE(first[3].dest_page, base + 1); // named destination, resolved
            QCOMPARE(first[4].uri, QString("https://example.com/"));
            for (const AnnotationInfo& a : first)
                QVERIFY(a.points_to_page);
            QVERIFY(pages[size_t(base + 1)].empty());
            QCOMPARE(int(pages[size_t(base + 2)].size()), 1);
            // The third page links back to the first page of its own copy, index 0 or 3, so
            // backward links are shifted as well as forward ones.
            QCOMPARE(pages[size_t(base + 2)][0].dest_page, base);
        }
        // Counting page objects, not just listed pages, reveals extra copies brought in by
        // following a link's destination. Two inputs of three pages must leave exactly six.
        QCOMPARE(count_page_objects(out), 6);
        QCOMPARE(page_text(out, 4), QString("Note B 1"));
    }

    void output_may_be_one_of_the_inputs()
    {
        const QString a = path("primo_in.pdf");
        // A copy is used because the merge overwrites it, and other tests still expect tre.pdf to
        // have three pages.
        QFile::copy(path("tre.pdf"), a);
        // The same path is both first input and output, so its pages must be read before the
        // result replaces it. The "Primo 1" check below shows that the old content went in.
        operations::merge_pdfs({{a, path("cinque.pdf")}, a, {}, {}});
        QCOMPARE(pdfinfo_field(a, "Pages"), QString("8"));
        QCOMPARE(page_text(a, 1), QString("Primo 1"));
        QCOMPARE(page_text(a, 8), QString("Secondo 5"));
        QVERIFY(qpdf_check_ok(a));
    }

    void unreadable_input_writes_nothing()
    {
        const QString out = path("mai.pdf");
        try {
            // The readable file comes first in the list, so a good input ahead of the broken one
            // must not lead to a partial output.
            operations::merge_pdfs({{path("tre.pdf"), path("rotto.pdf")}, out, {}, {}});
            QFAIL("merge of a broken file succeeded");
        } catch (const EngineError& e) {
            // The message has to name the file, since the user may have queued many.
            QVERIFY2(QString(e.what()).contains("rotto.pdf"), e.what());
        }
        QVERIFY(!QFileInfo::exists(out));
    }

    // Rows are indexes into a queue of files A to E, and direction is -1 for up and 1 for down.
    // The result columns spell the new order and the files still selected, so the selection must
    // follow the files and not stay on the row numbers.
    void move_selected_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("still_selected");
        // B at row 1 changes places with A, then D at row 3 with C: ABCDE becomes BADCE.
        QTest::newRow("B and D up") << QList<int>{1, 3} << -1 << "BADCE" << "BD";
        QTest::newRow("B and D down") << QList<int>{1, 3} << 1 << "ACBED" << "BD";
        QTest::newRow("first up stays") << QList<int>{0} << -1 << "ABCDE" << "A";
        QTest::newRow("last down stays") << QList<int>{4} << 1 << "ABCDE" << "E";
        // A has nowhere to go, and B must not pass it, because both are selected. A plain swap of
        // B upwards would give BACDE.
        QTest::newRow("block at top stays whole") << QList<int>{0, 1} << -1 << "ABCDE" << "AB";
        QTest::newRow("block at bottom stays whole") << QList<int>{3, 4} << 1 << "ABCDE" << "DE";
        // A is held at the top, but C has the unselected B above it and still moves, which gives
        // ACBDE.
        QTest::newRow("top stays, the other moves") << QList<int>{0, 2} << -1 << "ACBDE" << "AC";
        // Moving up, B passes A first and then C passes A, giving BCADE. Starting from the lower
        // row would make C swap with B and break the block's order.
        QTest::newRow("block moves whole") << QList<int>{1, 2} << -1 << "BCADE" << "BC";
    }

    void move_selected()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, direction);
        QFETCH(QString, order);
        QFETCH(QString, still_selected);
        FakePrompts p;
        // Without a current document the queue starts empty, so A lands on row 0 and the row
        // numbers of the table match the letters.
        MergeQueueDialog d(std::nullopt);
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            make_numbered_pdf(path(QString(name) + ".pdf"), 1);
            d.append_path(path(QString(name) + ".pdf"));
        }
        for (int row : selected)
            d.list->item(row)->setSelected(true);
        d.move_selected(direction);
        QString got, sel;
        for (const QString& f : d.paths())
            got += QFileInfo(f).completeBaseName();
        // Rows of the list widget are used as indexes into paths(), so the two must stay in the
        // same order after a move.
        for (int i = 0; i < d.list->count(); ++i)
            if (d.list->item(i)->isSelected())
                sel += QFileInfo(d.paths()[i]).completeBaseName();
        QCOMPARE(got, order);
        QCOMPARE(sel, still_selected);
    }

    void queue_holds_each_file_once_with_its_page_count()
    {
        FakePrompts p;
        // The relative name "tre.pdf" appended below resolves against the current directory, so
        // that has to be the fixture folder.
        QDir::setCurrent(dir.path());
        // The folder must really exist, or "sub/../tre.pdf" could not be resolved to the file on
        // disk.
        QDir().mkpath(path("sub"));
        QFile::link(path("tre.pdf"), path("collegamento.pdf"));
        MergeQueueDialog d(path("tre.pdf"));
        QCOMPARE(d.windowTitle(), QString("Unisci PDF"));
        QCOMPARE(d.list->selectionMode(), QAbstractItemView::ExtendedSelection);
        d.append_path("tre.pdf");
        d.append_path(path("sub/../tre.pdf"));
        d.append_path(path("collegamento.pdf"));
        // A relative name, a path through ".." and a symbolic link all lead to the same canonical
        // path as the entry from the constructor, so nothing is added.
        QCOMPARE(d.list->count(), 1);
        QCOMPARE(d.list->item(0)->text(), QString::fromUtf8("tre.pdf   —   3 pagine"));
        QCOMPARE(d.list->item(0)->toolTip(), QFileInfo(path("tre.pdf")).canonicalFilePath());

        p.file_lists.push_back({path("rotto.pdf"), path("protetto.pdf"), path("cinque.pdf"), path("tre.pdf")});
        button(d, "+ Aggiungi PDF")->click();
        QCOMPARE(p.last("open_files")->title, QString("Aggiungi PDF alla coda"));
        // Four files are chosen but tre.pdf is already queued, so one entry becomes four and not
        // five. Broken and protected files are accepted with "?" as the page count, and no
        // password is asked for here.
        QCOMPARE(d.list->count(), 4);
        QCOMPARE(d.list->item(1)->text(), QString::fromUtf8("rotto.pdf   —   ? pagine"));
        QCOMPARE(d.list->item(2)->text(), QString::fromUtf8("protetto.pdf   —   ? pagine"));
        QCOMPARE(d.list->item(3)->text(), QString::fromUtf8("cinque.pdf   —   5 pagine"));

        // Two neighbouring rows are removed at once. Rows 0 and 3 must remain, which would fail if
        // indexes shifted during the removal.
        d.list->item(1)->setSelected(true);
        d.list->item(2)->setSelected(true);
        button(d, "Rimuovi")->click();
        QCOMPARE(d.paths(), QStringList({QFileInfo(path("tre.pdf")).canonicalFilePath(),
                                         QFileInfo(path("cinque.pdf")).canonicalFilePath()}));

        // "Svuota" empties the queue, the current document's entry included; OK then warns
        button(d, "Svuota")->click();
        QCOMPARE(d.list->count(), 0);
        auto* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QCOMPARE(ok->text(), QString("Unisci e salva"));
        ok->click();
        QCOMPARE(p.last()->kind, QString("warning"));
        QCOMPARE(p.last()->title, QString("Unisci PDF"));
        QCOMPARE(p.last()->text, QString("Aggiungi almeno due PDF alla coda."));
        QVERIFY(d.result() != QDialog::Accepted);
        // One file is still too few, so OK warns a second time. The dialog is accepted once the
        // second file is in.
        d.append_path(path("tre.pdf"));
        ok->click();
        QCOMPARE(p.count("warning"), 2);
        d.append_path(path("cinque.pdf"));
        ok->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(p.unexpected.isEmpty());
    }

    void window_merge_asks_the_working_copy_password_again()
    {
        FakePrompts p;
        MainWindow w;
        p.files.push_back(path("protetto.pdf"));
        // The first password answers the prompt of open_pdf(). The merge asks again, so a second
        // one is queued further down.
        p.texts.push_back(QString("segreta"));
        w.open_pdf();
        QCOMPARE(w.work.current_pdf_password, std::optional<QString>("segreta"));

        const QString out = path("unito.pdf");
        // The callback plays the user while the dialog is open, and its return value is the
        // dialog's result. The cast relies on merge_pdf() showing a MergeQueueDialog.
        p.dialogs.push_back([&](QDialog& dialog) {
            auto& d = static_cast<MergeQueueDialog&>(dialog);
            // A test macro cannot be used here, because its bare return does not fit a lambda
            // returning int. Rejecting the dialog instead cancels the merge, and the checks after
            // the call then fail.
            if (d.paths() != QStringList{QFileInfo(path("protetto.pdf")).canonicalFilePath()})
                return int(QDialog::Rejected);
            d.append_path(path("tre.pdf"));
            return int(QDialog::Accepted);
        });
        p.files.push_back(out);
        p.texts.push_back(QString("segreta"));
        w.merge_pdf();

        QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join(", ")));
        QCOMPARE(p.last_suggested, QString("pdf_unito_tarvelo.pdf"));
        QCOMPARE(p.count("get_text"), 2); // the opening prompt and one for the merge
        QCOMPARE(p.last("get_text")->title, QString("PDF protetto"));
        QCOMPARE(p.last("get_text")->text, QString("Password per protetto.pdf:"));
        QVERIFY(p.last_text_was_password);
        QCOMPARE(p.last()->kind, QString("information"));
        QCOMPARE(p.last()->title, QString("Unisci PDF"));
        QCOMPARE(p.last()->text, "Documento unito creato correttamente:\n" + out);

        // The output is not encrypted although one input was. Its pages 1 and 2 come from the
        // protected file and 3 to 5 from tre.pdf, hence the five pages in the status text.
        QCOMPARE(pdfinfo_field(out, "Encrypted"), QString("no"));
        QCOMPARE(page_text(out, 2), QString("Riservato 2"));
        QCOMPARE(page_text(out, 3), QString("Primo 1"));
        QCOMPARE(w.work.current_pdf, std::optional<QString>(out));
        QCOMPARE(w.work.original_pdf, std::optional<QString>(out));
        QVERIFY(!w.work.dirty);
        QCOMPARE(w.status->text(), QString::fromUtf8("Aperto: unito.pdf — 5 pagine"));
    }

    void unsaved_changes_of_the_working_copy_are_merged()
    {
        FakePrompts p;
        MainWindow w;
        p.files.push_back(path("tre.pdf"));
        w.open_pdf();
        // a page-changing tool's result: a different file in the private folder
        const QString work_copy = w.temp_pdf("watermark");
        make_pdf(work_copy, titled_pages("Modificato", 2));
        // This makes the replacement file the window's current document, standing in for an edit
        // that has not been saved.
        w.set_modified(work_copy);

        const QString out = path("unito_modificato.pdf");
        QString first_entry;
        p.dialogs.push_back([&](QDialog& dialog) {
            auto& d = static_cast<MergeQueueDialog&>(dialog);
            if (d.list->count() != 1)
                return int(QDialog::Rejected);
            // The text is stored and compared after the call, outside the lambda.
            first_entry = d.list->item(0)->text();
            d.append_path(path("cinque.pdf"));
            return int(QDialog::Accepted);
        });
        p.files.push_back(out);
        w.merge_pdf();
        QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join(", ")));
        QCOMPARE(first_entry, QFileInfo(work_copy).fileName() + QString::fromUtf8("   —   2 pagine"));
        // The modified copy has 2 pages and cinque.pdf has 5, so 7 is right. Merging the file on
        // disk would give 3 + 5 = 8.
        QCOMPARE(pdfinfo_field(out, "Pages"), QString("7"));
        QCOMPARE(page_text(out, 1), QString("Modificato 1"));
        QCOMPARE(page_text(out, 3), QString("Secondo 1"));
        QVERIFY(!w.work.dirty);
        QCOMPARE(w.work.original_pdf, std::optional<QString>(out));
    }

    // The first row is an answer without a value, a cancelled prompt, as distinct from the last,
    // an empty string that was confirmed. All three must end in the same error message.
    void bad_password_fails_and_writes_nothing_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("cancelled") << std::optional<QString>();
        QTest::newRow("wrong") << std::optional<QString>("sbagliata");
        QTest::newRow("empty") << std::optional<QString>("");
    }

    void bad_password_fails_and_writes_nothing()
    {
        QFETCH(std::optional<QString>, answer);
        FakePrompts p;
        MainWindow w;
        const QString before = w.status->text();
        const QString out = path("mai_unito.pdf");
        p.dialogs.push_back([&](QDialog& dialog) {
            auto& d = static_cast<MergeQueueDialog&>(dialog);
            if (d.list->count() != 0) // no document: the queue starts empty
                return int(QDialog::Rejected);
            // The readable file is queued before the protected one, so the merge fails with a
            // valid input already in the list.
            d.append_path(path("tre.pdf"));
            d.append_path(path("protetto.pdf"));
            return int(QDialog::Accepted);
        });
        p.files.push_back(out);
        p.texts.push_back(answer);
        w.merge_pdf();
        QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join(", ")));
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore unione PDF"));
        QCOMPARE(p.last()->text, QString("Errore unione PDF\n\nDettagli: Password non valida per protetto.pdf"));
        QVERIFY(!QFileInfo::exists(out));
        // A leftover temporary file would be hidden and start with a dot and the output's base
        // name, hence the pattern and the QDir::Hidden flag.
        const QStringList leftovers = QDir(dir.path()).entryList({".mai_unito*"}, QDir::Files | QDir::Hidden);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(", ")));
        QVERIFY(!w.work.current_pdf);
        QCOMPARE(w.status->text(), before);
    }
};

// The dialogs and windows need the application object created here.
QTEST_MAIN(MergeTests)
#include "test_merge.moc"
