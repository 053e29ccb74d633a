// Split and extract: the dialog, the page copier and the window operation.
#include "app/main_window.h"
#include "engine/pdf_pages.h"
#include "operations/split.h"
#include "operations/split_dialog.h"
#include "support/doc_tools_fixtures.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/window_helpers.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// First and last page are the same, so only that page is read, and "-" sends the text to standard
// output. Trimming also removes the form feed pdftotext puts after a page.
QString page_text(const QString& file, int page)
{
    return run_program("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), file, "-"}).trimmed();
}

// pdfinfo's "Page N size" and "Page N rot" lines, or the plain field.
QString pdfinfo_field(const QString& file, const QString& field, int pages = 0)
{
    QStringList args;
    // pdfinfo prints the size and rotation line by line for each page only when it is given a page
    // range.
    if (pages > 0)
        args << "-f" << "1" << "-l" << QString::number(pages);
    const QString out = run_program("pdfinfo", args << file);
    // The field has to match from the start of the line up to the colon, inner spaces included. A
    // field that is not there gives an empty string.
    for (const QString& line : out.split('\n'))
        if (line.startsWith(field + ":"))
            return line.mid(field.size() + 1).simplified();
    return {};
}

bool qpdf_check_ok(const QString& file)
{
    // Starts at a value that counts as failure, so the file passes only if the run really reports
    // 0. qpdf uses other codes for warnings as well as for errors.
    int code = -1;
    run_program("qpdf", {"--check", file}, &code);
    return code == 0;
}

// Scripts the split dialog: checks its initial state for max_page pages, then sets it.
std::function<int(QDialog&)> split_answer(int max_page, int start, int end, bool single)
{
    // Captures by value because the function is queued now and called later, when the window runs
    // the dialog. The cast relies on the queue being in step with the dialogs the window opens.
    return [=](QDialog& dialog) {
        auto& d = static_cast<SplitDialog&>(dialog);
        // An unexpected initial state is answered as a cancel, so the window writes nothing and
        // the calling test fails on its own checks.
        if (d.windowTitle() != "Dividi PDF" || d.start->value() != 1 || d.end->value() != max_page
            || d.start->maximum() != max_page || d.end->minimum() != 1 || d.single_pages->isChecked()
            || d.single_pages->text() != "Salva ogni pagina come file singolo")
            return int(QDialog::Rejected);
        // Start and end do not limit each other, so a reversed pair such as 8 and 3 can be entered
        // and reaches the operation as it is.
        d.start->setValue(start);
        d.end->setValue(end);
        d.single_pages->setChecked(single);
        return int(QDialog::Accepted);
    };
}

} // namespace

// Checks splitting at two levels: the page copier called directly on an open source, and the
// window operation with its dialog and file choosers scripted. A window run needs the dialog
// answer first and then the folder or file, the order in which they are asked for. Single pages
// leave the open document alone, while an extracted range replaces it. Results are read with qpdf,
// pdfinfo and pdftotext and not with the program's own reader. Cases that overwrite a document
// make their own, because the rest share the ones built at the start.
class SplitTests : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }


private Q_SLOTS:
    void initTestCase()
    {
        make_numbered_pdf(path("dieci.pdf"), 10);
        make_numbered_pdf(path("protetto.pdf"), 2, "segreta");
        make_rotated_pdf(path("ruotate.pdf"));
        make_annotated_pdf(path("note.pdf"), "Note");
    }

    void single_pages_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("3..5") << 3 << 5;
        // The reversed range must give exactly the same files as 3..5.
        QTest::newRow("5..3") << 5 << 3;
    }

    void single_pages()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("dieci.pdf"));
        const QString status = w.status->text();
        // Each data row gets its own folder, so the files of one row cannot satisfy or upset the
        // listing of the other.
        const QString folder = path(QString("pagine_%1_%2").arg(start).arg(end));
        QDir().mkpath(folder);
        // One target name is already taken and is to be replaced without a question. The unrelated
        // file next to it must survive.
        write_bytes(folder + "/pagina_4.pdf", "vecchio");
        write_bytes(folder + "/altro.txt", "resta");
        const QByteArray before = sha256_of(path("dieci.pdf"));

        p.dialogs.push_back(split_answer(10, start, end, true));
        p.files.push_back(folder);
        w.split_pdf();

        QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join(", ")));
        QCOMPARE(p.last("existing_directory")->title, QString("Cartella di destinazione"));
        QCOMPARE(p.last()->kind, QString("information"));
        QCOMPARE(p.last()->title, QString("Completato"));
        QCOMPARE(p.last()->text, QString("Pagine esportate come file singoli."));
        // The whole listing is compared, hidden files too: pages 3 to 5 and nothing from outside
        // the range, and no temporary file left over.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({"altro.txt", "pagina_3.pdf", "pagina_4.pdf", "pagina_5.pdf"}));
        // Files are numbered by the page's place in the source, so pagina_3.pdf holds page 3
        // although it is the first one exported.
        for (int n = 3; n <= 5; ++n) {
            const QString f = folder + QString("/pagina_%1.pdf").arg(n);
            QVERIFY(qpdf_check_ok(f));
            QCOMPARE(pdfinfo_field(f, "Pages"), QString("1"));
            QCOMPARE(page_text(f, 1), QString("Pagina di prova %1").arg(n));
        }
        // Status, current document and source bytes are all as before: exporting single pages does
        // not count as a change.
        QCOMPARE(w.status->text(), status);
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("dieci.pdf")));
        QCOMPARE(sha256_of(path("dieci.pdf")), before);
    }

    void extract_becomes_the_document_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("pages");
        QTest::newRow("whole") << 1 << 10 << "estratto_pagine_1_10.pdf" << 1 << 10;
        // Both the proposed name and the content use the sorted range: first page 3, and 8 - 3 + 1
        // = 6 pages.
        QTest::newRow("8..3 like 3..8") << 8 << 3 << "estratto_pagine_3_8.pdf" << 3 << 6;
        QTest::newRow("one page") << 4 << 4 << "estratto_pagine_4_4.pdf" << 4 << 1;
    }

    void extract_becomes_the_document()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, proposal);
        QFETCH(int, first);
        QFETCH(int, pages);
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("dieci.pdf"));
        const QString out = path(proposal);
        p.dialogs.push_back(split_answer(10, start, end, false));
        p.files.push_back(out);
        // Counted before the split, so a box shown while opening would not be taken for one shown
        // by the operation.
        const int boxes = p.count("information");
        w.split_pdf();

        QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join(", ")));
        QCOMPARE(p.last_suggested, proposal);
        QCOMPARE(p.count("information"), boxes); // no message on success
        QVERIFY(qpdf_check_ok(out));
        QCOMPARE(pdfinfo_field(out, "Pages"), QString::number(pages));
        QCOMPARE(page_text(out, 1), QString("Pagina di prova %1").arg(first));
        // The last page follows from the first and the count: for 8..3 it is 3 + 6 - 1 = 8.
        QCOMPARE(page_text(out, pages), QString("Pagina di prova %1").arg(first + pages - 1));
        QCOMPARE(w.work.current_pdf, std::optional<QString>(out));
        // The original moves along with the current file, so the extract counts as a newly opened
        // document and not as a modified working copy.
        QCOMPARE(w.work.original_pdf, std::optional<QString>(out));
        QVERIFY(!w.work.dirty);
        QCOMPARE(w.status->text(), QString::fromUtf8("Aperto: %1 — %2 pagine").arg(proposal).arg(pages));
    }

    void extract_over_the_working_copy_itself()
    {
        FakePrompts p;
        MainWindow w;
        // This case overwrites its document, so it cannot use the shared ten-page file.
        const QString doc = path("sostituito.pdf");
        make_numbered_pdf(doc, 5);
        open_through_prompts(w, p, doc);
        p.dialogs.push_back(split_answer(5, 2, 3, false));
        // Source and destination are the same file, so the pages have to be read before it is
        // replaced. Pages 2 and 3 of five become the new pages 1 and 2.
        p.files.push_back(doc);
        w.split_pdf();
        QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join(", ")));
        QCOMPARE(p.count("critical"), 0);
        QVERIFY(qpdf_check_ok(doc));
        QCOMPARE(pdfinfo_field(doc, "Pages"), QString("2"));
        QCOMPARE(page_text(doc, 1), QString("Pagina di prova 2"));
        QCOMPARE(page_text(doc, 2), QString("Pagina di prova 3"));
        QCOMPARE(w.status->text(), QString::fromUtf8("Aperto: sostituito.pdf — 2 pagine"));
    }

    void pages_keep_size_rotation_and_annotations()
    {
        // One open source serves several extractions, so the first must leave it usable for the
        // next.
        auto source = engine::PdfPageSource::open(path("ruotate.pdf"));
        const QString out = path("ruotate_copia.pdf");
        operations::extract_pages(*source, 1, 3, out);
        const QString single = path("terza_ruotata.pdf");
        operations::extract_pages(*source, 3, 3, single);
        for (int n = 1; n <= 3; ++n) {
            // pdfinfo pads the page number to four places, as in "Page    1 size", and the lookup
            // needs exactly that spacing.
            const QString size = QString("Page %1 size").arg(n, 4);
            const QString rot = QString("Page %1 rot").arg(n, 4);
            QCOMPARE(pdfinfo_field(out, size, 3), pdfinfo_field(path("ruotate.pdf"), size, 3));
            QCOMPARE(pdfinfo_field(out, rot, 3), QString(n == 3 ? "90" : "0"));
        }
        // A literal size for the landscape page: the comparison in the loop would also hold for
        // two empty lookups.
        QCOMPARE(pdfinfo_field(out, "Page    2 size", 3), QString("841.89 x 595.28 pts (A4)"));
        // The third page is page 1 of its own file and has to bring its rotation along.
        QCOMPARE(pdfinfo_field(single, "Page    1 rot", 1), QString("90"));

        // pages 1-2 of the annotated file: the link to page 3 loses its destination, the
        // named one to page 2 keeps it, and page 3 does not come along
        auto notes = engine::PdfPageSource::open(path("note.pdf"));
        const QString two = path("note_1_2.pdf");
        // Given as 2, 1: the copier itself sorts the two bounds, not just the window.
        operations::extract_pages(*notes, 2, 1, two);
        QVERIFY(qpdf_check_ok(two));
        const auto annots = read_annotations(two);
        QCOMPARE(int(annots.size()), 2);
        QCOMPARE(int(annots[0].size()), 5);
        QVERIFY(annots[0][0].popup_linked);
        QCOMPARE(annots[0][2].subtype, QString("Link"));
        // Destinations are page indexes counted from 0, so 1 below means page 2, and -1 means the
        // link leads to no page.
        QCOMPARE(annots[0][2].dest_page, -1);
        QCOMPARE(annots[0][3].dest_page, 1);
        QCOMPARE(annots[0][4].uri, QString("https://example.com/"));
        for (const AnnotationInfo& a : annots[0])
            QVERIFY(a.points_to_page);
        // A page pulled in by a link would show here as a third object, even if the document still
        // listed two pages.
        QCOMPARE(count_page_objects(two), 2);
        QCOMPARE(pdfinfo_field(two, "Encrypted"), QString("no"));

        // the whole file: links between its pages lead to the copies
        const QString all = path("note_tutte.pdf");
        operations::extract_pages(*notes, 1, 3, all);
        const auto all_annots = read_annotations(all);
        QCOMPARE(all_annots[0][2].dest_page, 2);
        QCOMPARE(all_annots[0][3].dest_page, 1);
        // A link backwards, from page 3 to page 1, so its target was copied before the page that
        // refers to it.
        QCOMPARE(all_annots[2][0].dest_page, 0);
        QCOMPARE(count_page_objects(all), 3);
    }

    void protected_working_copy_fails_before_the_dialog()
    {
        FakePrompts p;
        MainWindow w;
        p.texts.push_back(QString("segreta"));
        open_through_prompts(w, p, path("protetto.pdf"));
        // The window does hold the password after opening, yet the split still ends in the error
        // box.
        QVERIFY(w.work.current_pdf_password);
        w.split_pdf();
        QVERIFY2(p.unexpected.isEmpty(), qPrintable(p.unexpected.join(", ")));
        // The failure comes before any choice is asked for, so the user does not fill in a dialog
        // in vain.
        QCOMPARE(p.count("dialog"), 0);
        QCOMPARE(p.last()->title, QString("Errore divisione PDF"));
        QVERIFY(p.last()->text.startsWith("Errore divisione PDF\n\nDettagli: "));
    }

    void cancelled_choices_write_nothing()
    {
        FakePrompts p;
        MainWindow w;
        w.split_pdf(); // no document
        QCOMPARE(p.last()->title, QString("PDF richiesto"));
        open_through_prompts(w, p, path("dieci.pdf"));
        const int shown = int(p.shown.size());
        // Earlier cases leave files in this folder, so it is compared with its own state before
        // the cancelled runs and not with a fixed list.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
        p.dialogs.push_back(split_answer(10, 2, 4, true));
        // An empty path stands for a cancelled chooser. Both branches are tried, the folder for
        // single pages and then the file for an extract.
        p.files.push_back(QString());
        w.split_pdf();
        p.dialogs.push_back(split_answer(10, 2, 4, false));
        p.files.push_back(QString());
        w.split_pdf();
        // No path is queued here: a rejected dialog must end the operation before a chooser opens.
        p.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
        w.split_pdf();
        QVERIFY(p.unexpected.isEmpty());
        QCOMPARE(int(p.shown.size()), shown + 5); // two dialogs, two choosers, one dialog
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("dieci.pdf")));
    }
};

QTEST_MAIN(SplitTests)
#include "test_split.moc"
