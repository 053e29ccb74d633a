// The window's document flows, driven headless through scripted prompts.
#include "app/app_setup.h"
#include "app/main_window.h"
#include "app/shared_helpers.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/window_helpers.h"
#include "viewer/pdf_viewer.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

// Runs the main window through opening, saving, resetting and its menus, with FakePrompts standing
// in for the user. A test queues replies in files, texts or dialogs, calls the window, then reads
// the recorded prompts and the window's fields. The slots share one temporary folder:
// initTestCase() fills it first with the PDFs that the others open or copy, and files made by one
// test stay there for the rest of the run, so each needs its own name. A slot ending in _data
// supplies the rows for the slot of the same name.
class MainWindowFlows : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }


private Q_SLOTS:
    void initTestCase()
    {
        // The page counts matter: other tests expect three pages in tre.pdf, one in uno.pdf and
        // two in the others.
        make_numbered_pdf(path("tre.pdf"), 3);
        make_numbered_pdf(path("uno.pdf"), 1);
        make_numbered_pdf(path("Relazione.pdf"), 2);
        // The password has to match the "right" row of the password test.
        make_numbered_pdf(path("protetto.pdf"), 2, "segreta");
    }

    void status_text_counts_pages_and_modified_mark()
    {
        FakePrompts p;
        MainWindow w;
        QCOMPARE(w.status->text(), QString("Nessun PDF aperto"));
        // Queues the path as the file prompt's answer, so the normal opening flow runs without a
        // real dialog.
        open_through_prompts(w, p, path("uno.pdf"));
        QCOMPARE(w.status->text(), QString::fromUtf8("Aperto: uno.pdf — 1 pagine"));
        QCOMPARE(w.thumbs->count(), 1);
        QCOMPARE(w.thumbs->item(0)->text(), QString("Pagina 1"));
        QCOMPARE(w.thumbs->item(0)->sizeHint(), QSize(120, 34));

        // a page-changing tool's result: a copy in the temporary folder
        const QString work = w.temp_pdf("watermark");
        // temp_pdf() gives a path without creating a file, so the test plays the tool's part and
        // puts the result there before set_modified() takes it over. Going from one page to three
        // shows that the status follows the new file.
        QFile::copy(path("tre.pdf"), work);
        w.set_modified(work);
        // The name's random part differs on each run, so only its form is matched: 32 hexadecimal
        // digits. The anchors at both ends rule out extra text around the status.
        const QRegularExpression re(QString::fromUtf8(
            "^Aperto: work_watermark_[0-9a-f]{32}\\.pdf — 3 pagine — modificato$"));
        QVERIFY2(re.match(w.status->text()).hasMatch(), qPrintable(w.status->text()));
        QVERIFY(w.work.dirty);
        // The opened file stays recorded as the original while the window works on the copy; the
        // reset further down depends on it.
        QCOMPARE(w.work.original_pdf, std::optional<QString>(path("uno.pdf")));

        // "Salva" writes nothing and keeps the mark
        const QStringList before = QDir(w.work.temp_dir_path()).entryList(QDir::Files);
        w.save_pdf();
        QCOMPARE(p.last()->title, QString("Salvato"));
        QCOMPARE(p.last()->text, QString::fromUtf8("Il PDF modificato è già salvato nel file corrente."));
        QCOMPARE(QDir(w.work.temp_dir_path()).entryList(QDir::Files), before);
        QVERIFY(w.status->text().endsWith(QString::fromUtf8(" — modificato")));

        // reset goes back to the opened file; the working copy stays until the window goes
        w.reset_original();
        QCOMPARE(w.status->text(), QString::fromUtf8("Aperto: uno.pdf — 1 pagine"));
        QVERIFY(QFileInfo::exists(work));
        QVERIFY(p.unexpected.isEmpty());
    }

    void temp_pdf_names()
    {
        MainWindow w;
        const QString dir_path = w.work.temp_dir_path();
        QVERIFY(QFileInfo(dir_path).fileName().startsWith("tarvelo_pdf_"));
        // The mask keeps three permission bits of group and others, so the owner's bits do not
        // disturb the comparison with an empty set.
        QCOMPARE(QFileInfo(dir_path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        // An empty suffix falls back to "modified", and a space or slash becomes "_", while "è",
        // "-" and digits stay. The bookmark sign takes two UTF-16 units in a QString but must give
        // a single "_". Each prefix ends in "_", so a doubled underscore would fail the match.
        struct Case { QString suffix; QString prefix; } cases[] = {
            {"", "work_modified_"},
            {"a b/c", "work_a_b_c_"},
            {"stamp", "work_stamp_"},
            {QString::fromUtf8("è-ok_1"), QString::fromUtf8("work_è-ok_1_")},
            {QString::fromUtf8("x🔖y"), "work_x_y_"},
        };
        for (const Case& c : cases) {
            const QString name = QFileInfo(w.temp_pdf(c.suffix)).fileName();
            QVERIFY2(name.startsWith(c.prefix), qPrintable(name));
            QVERIFY(QRegularExpression("_[0-9a-f]{32}\\.pdf$").match(name).hasMatch());
            QCOMPARE(QFileInfo(w.temp_pdf(c.suffix)).absolutePath(), dir_path);
        }
        // Two calls with the same suffix must differ through the random part alone, and asking for
        // a name must leave no file behind.
        QVERIFY(w.temp_pdf("x") != w.temp_pdf("x"));
        QVERIFY(!QFileInfo::exists(w.temp_pdf("x")));
    }

    void temp_folder_goes_with_the_window()
    {
        QString folder;
        {
            // The inner block ends the window's life, so its destructor has run before the last
            // check looks for the folder.
            MainWindow w;
            folder = w.work.temp_dir_path();
            // Puts a file in the folder, so the test covers removing one that is not empty.
            write_bytes(w.temp_pdf("x"), "data");
            QVERIFY(QFileInfo::exists(folder));
        }
        QVERIFY(!QFileInfo::exists(folder));
    }

    void ask_save_extension_rules()
    {
        FakePrompts p;
        // The answers are used in order. A name without an extension gets ".pdf", ".PDF" already
        // counts as one, an empty answer stays empty, and "doc.pdf.txt" gets ".pdf" added because
        // only its ending is considered.
        p.files = {"/tmp/senza", "/tmp/MAIUSCOLO.PDF", "", "/tmp/doc.pdf.txt"};
        QCOMPARE(ask_save(nullptr, "x.pdf"), QString("/tmp/senza.pdf"));
        QCOMPARE(p.last_suggested, QString("x.pdf"));
        QCOMPARE(p.last()->title, QString("Salva PDF"));
        QCOMPARE(p.last()->text, QString("PDF (*.pdf)"));
        // Called without a name, so the suggestion falls back to "documento.pdf".
        QCOMPARE(ask_save(nullptr), QString("/tmp/MAIUSCOLO.PDF"));
        QCOMPARE(p.last_suggested, QString("documento.pdf"));
        QCOMPARE(ask_save(nullptr), QString());
        QCOMPARE(ask_save(nullptr), QString("/tmp/doc.pdf.txt.pdf"));
    }

    void show_error_text()
    {
        FakePrompts p;
        show_error(nullptr, "Errore stampa", QString("stampante assente"));
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore stampa"));
        // The title is repeated as the first line of the text, with the details after a blank
        // line.
        QCOMPARE(p.last()->text, QString("Errore stampa\n\nDettagli: stampante assente"));
    }

    void password_prompt_has_exactly_one_attempt_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("wrong_box");
        // No value means the prompt was cancelled, which ends without a message. The empty string
        // two rows down is a real answer and counts as a wrong password.
        QTest::newRow("cancel") << std::optional<QString>() << false << false;
        QTest::newRow("wrong") << std::optional<QString>("sbagliata") << false << true;
        QTest::newRow("empty") << std::optional<QString>("") << false << true;
        QTest::newRow("right") << std::optional<QString>("segreta") << true << false;
    }
    void password_prompt_has_exactly_one_attempt()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(bool, opened);
        QFETCH(bool, wrong_box);
        FakePrompts p;
        MainWindow w;
        p.texts.push_back(answer);
        open_through_prompts(w, p, path("protetto.pdf"));
        // One prompt is expected in every row: a wrong password must not lead to a second
        // question.
        QCOMPARE(p.count("get_text"), 1);
        // The count checked above ends the test on failure, so the loop finds exactly one entry
        // and asked is not null afterwards.
        const ShownPrompt* asked = nullptr;
        for (const auto& s : p.shown)
            if (s.kind == "get_text")
                asked = &s;
        QCOMPARE(asked->title, QString("PDF protetto"));
        QCOMPARE(asked->text, QString("Inserisci la password di apertura:"));
        QVERIFY(p.last_text_was_password);
        // The same flag covers both outcomes: the window has a document only in the row with the
        // right password.
        QCOMPARE(w.work.has_document(), opened);
        QCOMPARE(p.count("warning"), wrong_box ? 1 : 0);
        if (wrong_box) {
            QCOMPARE(p.last("warning")->title, QString("Password non valida"));
            QCOMPARE(p.last("warning")->text, QString::fromUtf8("La password inserita non è corretta."));
        }
        if (opened) {
            QCOMPARE(w.work.current_pdf_password, std::optional<QString>("segreta"));
            QCOMPARE(w.viewer->page_count(), 2);
            // a reload uses the remembered password and asks nothing
            w.refresh();
            QCOMPARE(p.count("get_text"), 1);
        } else {
            // A failed opening must leave neither a path nor a password behind, which is why
            // saving then asks for a PDF first.
            QVERIFY(!w.work.original_pdf && !w.work.current_pdf_password);
            w.save_pdf();
            QCOMPARE(p.last()->text, QString("Apri prima un PDF."));
            QCOMPARE(p.last()->title, QString("PDF richiesto"));
        }
        QVERIFY(p.unexpected.isEmpty());
    }

    void save_as_proposes_stem_and_refuses_the_working_copy()
    {
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("Relazione.pdf"));
        // Given without an extension, so the checks below also cover the ".pdf" added to the
        // answer.
        const QString target = path("copia");
        p.files.push_back(target);
        w.save_as_pdf();
        QCOMPARE(p.last_suggested, QString("Relazione_tarvelo.pdf"));
        QCOMPARE(p.last()->title, QString("Salvato"));
        QCOMPARE(p.last()->text, "PDF salvato:\n" + target + ".pdf");
        // Equal hashes show that an unmodified document is saved byte for byte.
        QCOMPARE(sha256_of(target + ".pdf"), sha256_of(path("Relazione.pdf")));
        // From here on the window works on the saved file, no longer on the one first opened.
        QCOMPARE(w.work.current_pdf, std::optional<QString>(target + ".pdf"));

        // after a page-changing tool the proposal is the working copy's stem
        const QString work = w.temp_pdf("watermark");
        QFile::copy(path("tre.pdf"), work);
        w.set_modified(work);
        // The empty answer cancels the save, as only the proposed name matters here.
        p.files.push_back("");
        w.save_as_pdf();
        // completeBaseName() removes just the last extension, so the working copy's random part
        // stays in the proposal.
        QCOMPARE(p.last_suggested, QFileInfo(work).completeBaseName() + "_tarvelo.pdf");

        // reset after save-as returns to the saved file, not the first one
        w.reset_original();
        QCOMPARE(w.work.current_pdf, std::optional<QString>(target + ".pdf"));

        // saving onto the working copy itself fails and changes nothing
        const QByteArray hash = sha256_of(target + ".pdf");
        p.files.push_back(target + ".pdf");
        w.save_as_pdf();
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore salvataggio"));
        QVERIFY(p.last()->text.startsWith("Errore salvataggio\n\nDettagli: "));
        QCOMPARE(sha256_of(target + ".pdf"), hash);
        QCOMPARE(w.work.current_pdf, std::optional<QString>(target + ".pdf"));
    }

    void save_as_failure_keeps_existing_target()
    {
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("tre.pdf"));
        // a folder that does not exist: the copy fails, fields stay
        p.files.push_back(path("manca/x.pdf"));
        w.save_as_pdf();
        QCOMPARE(p.last()->title, QString("Errore salvataggio"));
        // The window must stay on the opened file and not adopt the path of a copy that was never
        // made.
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("tre.pdf")));
    }

    void save_as_of_a_read_only_file_gives_a_normal_file()
    {
        const QString locked = path("sola_lettura.pdf");
        QFile::copy(path("tre.pdf"), locked);
        // A plain QFile::copy() would carry these read-only permissions over to the new file, so
        // the test looks at the target's write bit as well as its bytes.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, locked);
        p.files.push_back(path("copia_scrivibile.pdf"));
        w.save_as_pdf();
        QCOMPARE(p.last()->title, QString("Salvato"));
        QVERIFY(QFileInfo(path("copia_scrivibile.pdf")).permissions() & QFile::WriteOwner);
        QCOMPARE(sha256_of(path("copia_scrivibile.pdf")), sha256_of(locked));
        // nothing is left beside the target
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void bad_files_end_in_open_error_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("directory");
        QTest::newRow("text named pdf") << QByteArray("just some text, no pdf here\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QByteArray good = read_bytes(path("tre.pdf"));
        // Keeps the beginning of a valid file but loses its end, where a PDF has its trailer.
        QTest::newRow("truncated") << good.left(good.size() / 3) << false;
        // Here the path names a folder and the bytes column is not used.
        QTest::newRow("directory") << QByteArray() << true;
    }
    void bad_files_end_in_open_error()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, directory);
        // The row's tag becomes part of the name, so the rows do not share a file: "text named
        // pdf" gives bad_text_named_pdf.pdf.
        const QString file = path(QString("bad_%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
        if (directory)
            QDir().mkpath(file);
        else
            write_bytes(file, bytes);
        FakePrompts p;
        MainWindow w;
        // A good document is opened first, so the test can tell what a failed opening replaces and
        // what it leaves alone.
        open_through_prompts(w, p, path("uno.pdf"));
        const QString shown_before = w.status->text();
        open_through_prompts(w, p, file);
        QCOMPARE(p.count("critical"), 1);
        QCOMPARE(p.last()->title, QString("Errore apertura PDF"));
        QVERIFY(p.last()->text.startsWith("Errore apertura PDF\n\nDettagli: "));
        // Longer than the fixed opening words, which means that some detail about the failure
        // follows them.
        QVERIFY(p.last()->text.size() > QString("Errore apertura PDF\n\nDettagli: ").size());
        // The viewer is emptied and current_pdf already names the bad file, although the page list
        // and the status still show the earlier document.
        QCOMPARE(w.viewer->page_count(), 0);
        QCOMPARE(w.status->text(), shown_before); // the old page list and status stay
        QCOMPARE(w.work.current_pdf, std::optional<QString>(file));
    }

    void unreadable_file_ends_in_open_error()
    {
        // Permission bits do not stop root, so the opening would succeed there and the test would
        // prove nothing.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        const QString file = path("chiuso.pdf");
        QFile::copy(path("uno.pdf"), file);
        // Takes away every permission, the owner's included.
        QFile::setPermissions(file, QFileDevice::Permissions());
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, file);
        QCOMPARE(p.last()->title, QString("Errore apertura PDF"));
    }

    void command_line_start()
    {
        // The upper-case extension must be accepted, and the status must keep the name as written.
        const QString upper = path("MAIUSCOLO.PDF");
        QFile::copy(path("tre.pdf"), upper);
        write_bytes(path("note.txt"), "x");
        // Two refusals are covered: an existing file with another extension, and a ".pdf" path
        // where no file exists.
        struct Case { QString arg; bool opens; } cases[] = {
            {upper, true}, {path("note.txt"), false}, {path("manca.pdf"), false}};
        for (const Case& c : cases) {
            FakePrompts p;
            MainWindow w;
            QCOMPARE(open_from_arguments(w, {"tarvelo-folivex", c.arg}), c.opens);
            QCOMPARE(w.status->text(), QString("Nessun PDF aperto")); // not before 200 ms
            if (c.opens)
                QTRY_COMPARE_WITH_TIMEOUT(w.status->text(), QString::fromUtf8("Aperto: MAIUSCOLO.PDF — 3 pagine"), 2000);
            else {
                // The wait goes beyond the 200 ms after which an accepted file would be opened, so
                // an unwanted late opening would be seen. The accepted case polls instead and goes
                // on as soon as the text matches.
                QTest::qWait(300);
                QCOMPARE(w.status->text(), QString("Nessun PDF aperto"));
                QVERIFY(!w.work.has_document());
            }
        }
        MainWindow w;
        // The first argument is the program's name; alone, it asks for no document.
        QVERIFY(!open_from_arguments(w, {"tarvelo-folivex"}));
    }

    void reset_and_tools_without_document_say_nothing_or_warn()
    {
        FakePrompts p;
        MainWindow w;
        // Without a document a reset ends silently, whereas saving under a new name warns.
        w.reset_original();
        QVERIFY(p.shown.empty());
        w.save_as_pdf();
        QCOMPARE(p.last()->title, QString("PDF richiesto"));
        // An empty answer stands for a cancelled file choice, after which there must still be no
        // document.
        p.files.push_back("");
        w.open_pdf();
        QVERIFY(!w.work.has_document());
    }

    void modify_group_toggles_and_panel_follows()
    {
        MainWindow w;
        // isVisible() is false for every child of a hidden window, so the submenu's state can be
        // read only once the window is shown.
        w.show();
        const int closed = w.tools->height();
        QVERIFY(!w.modify_submenu->isVisible());
        QCOMPARE(w.modify_menu_button->text(), QString::fromUtf8("🛠 Modifica  ▸"));
        w.toggle_modify_menu();
        QVERIFY(w.modify_submenu->isVisible());
        QCOMPARE(w.modify_menu_button->text(), QString::fromUtf8("🛠 Modifica  ▾"));
        // The submenu holds five buttons, so the panel must grow by more than 5 * 30 = 150 pixels
        // to make room for them.
        QVERIFY(w.tools->height() > closed + 5 * 30);
        QCOMPARE(w.modify_submenu->findChildren<QPushButton*>().size(), 5);
        w.toggle_modify_menu();
        QCOMPARE(w.modify_menu_button->text(), QString::fromUtf8("🛠 Modifica  ▸"));
        // Compared with the height measured at the start, so opening and closing must leave no
        // leftover space.
        QCOMPARE(w.tools->height(), closed);
        QCOMPARE(w.tools->width(), 270);
    }

    void window_has_its_layout_and_labels()
    {
        MainWindow w;
        QCOMPARE(w.windowTitle(), QString("Tarvelo Folivex 4.0 Professional"));
        QCOMPARE(w.size(), QSize(1500, 930));
        QStringList tool_labels;
        // Only direct children are taken, which leaves out the buttons inside the submenu. They
        // come in child order, so the list checks the sequence as well as the texts.
        for (QPushButton* b : w.tools->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
            tool_labels << b->text();
        const QStringList expected = {
            QString::fromUtf8("↩ Reset originale"), QString::fromUtf8("🛠 Modifica  ▸"),
            QString::fromUtf8("➕ Unisci PDF"),     QString::fromUtf8("✂ Dividi / Estrai"),
            QString::fromUtf8("🗜 Comprimi"),       QString::fromUtf8("🔄 Ruota pagine"),
            QString::fromUtf8("💧 Filigrana"),      QString::fromUtf8("🔖 Timbro"),
            QString::fromUtf8("✍ Firma grafica"),   QString::fromUtf8("🔒 Proteggi password"),
            QString::fromUtf8("🔍 Cerca testo")};
        QCOMPARE(tool_labels, expected);
        // These object names are also what style sheet selectors such as "#topbar" match; renaming
        // a frame would lose its styling.
        QVERIFY(w.findChild<QFrame*>("topbar"));
        QVERIFY(w.findChild<QFrame*>("quickBar"));
        QVERIFY(w.findChild<QFrame*>("bottomBar"));
        QCOMPARE(w.findChild<QFrame*>("pagesPanel")->width(), 190);
        QCOMPARE(w.tools_scroll->objectName(), QString("toolsScroll"));
        QVERIFY(w.styleSheet().contains("#topbar"));
    }

    void page_column_takes_the_window_column_colour()
    {
        // the window's "QScrollArea > QWidget > QWidget" rule paints the gaps around the pages
        FakePrompts p;
        MainWindow w;
        w.show();
        open_through_prompts(w, p, path("uno.pdf"));
        // The page's pixels may arrive after the opening returns, so the condition is polled. The
        // emptiness test comes first to protect the index.
        QTRY_VERIFY(!w.viewer->page_labels.isEmpty() && w.viewer->page_labels[0]->has_pixels());
        const QImage shot = w.viewer->viewport()->grab().toImage();
        const QWidget* page = w.viewer->page_labels[0];
        // Makes sure that column 2, sampled below, lies in the gap to the left of the page and not
        // on the page itself.
        QVERIFY(page->x() > 4);
        QCOMPARE(QColor(shot.pixel(2, shot.height() / 2)).name(), QString("#e9edf3"));
    }

    void quick_bar_menus_and_about()
    {
        FakePrompts p;
        // The second folder is never created: without resources the buttons must keep their texts
        // and order and lack only the icons.
        struct Case { QString resources; bool icons; } cases[] = {
            {qEnvironmentVariable("FOLIVEX_SOURCE_DIR"), true}, {path("senza_risorse"), false}};
        for (const Case& c : cases) {
            // The variable is set just around the window's construction and removed right after
            // it, so it does not reach later windows or tests.
            qputenv("FOLIVEX_RESOURCE_DIR", c.resources.toUtf8());
            MainWindow w;
            qunsetenv("FOLIVEX_RESOURCE_DIR");
            QStringList texts;
            for (QToolButton* b : w.findChild<QFrame*>("quickBar")->findChildren<QToolButton*>()) {
                texts << b->text();
                QCOMPARE(b->objectName(), QString("quickButton"));
                QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
                QCOMPARE(!b->icon().isNull(), c.icons);
            }
            QCOMPARE(texts, QStringList({"Apri", "Salva", "Salva con nome", "Stampa"}));
        }

        MainWindow w;
        QStringList entries;
        // Each entry of the menu bar is an action whose menu() holds its items; separators have no
        // text of their own and are written as "---".
        for (QAction* menu : w.menuBar()->actions()) {
            entries << menu->text();
            for (QAction* a : menu->menu()->actions())
                entries << (a->isSeparator() ? QString("---") : a->text());
        }
        QCOMPARE(entries, QStringList({"File", "Apri PDF", "Salva con nome", "Aiuto", "Note di rilascio",
                                       "Licenza d'uso", "---", "Informazioni su Tarvelo Folivex"}));
        w.show_about();
        QCOMPARE(p.last()->title, QString("Informazioni su Tarvelo Folivex"));
        QCOMPARE(p.last()->text, QString::fromUtf8("Tarvelo Folivex 4\n\nGestisci, modifica e proteggi i tuoi PDF.\n\n"
                                                   "© Tarvelo srl — uso soggetto alla licenza d’uso."));
    }

    void qt_texts_are_italian()
    {
        // Comes before the button box is built, so that its standard buttons get their texts with
        // the Italian translation in place.
        configure_application(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        QDialogButtonBox box(QDialogButtonBox::Close | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Close)->text(), QString("Chiudi"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString("Annulla"));
        QCOMPARE(QCoreApplication::applicationName(), QString("Tarvelo Folivex 4.0"));
        QCOMPARE(QCoreApplication::organizationName(), QString("Tarvelo srl"));
    }

    void text_viewer_reports_missing_file()
    {
        FakePrompts p;
        MainWindow w;
        QString shown;
        // Queued before the call because the script runs in place of the user when the dialog
        // opens: it copies the text out through shown and returns the dialog's result.
        p.dialogs.push_back([&](QDialog& d) {
            shown = d.findChild<QTextEdit*>()->toPlainText();
            return int(QDialog::Rejected);
        });
        const QString missing = path("NOTE_DI_RILASCIO.txt");
        w.show_text_file("Note di rilascio", missing);
        // A missing file is reported inside the viewer itself, with its full path, and the title
        // stays the one asked for.
        QCOMPARE(shown, "File non trovato: " + missing);
        QCOMPARE(p.last()->title, QString("Note di rilascio"));

        // The bytes ff and fe never occur in valid UTF-8. The viewer must show the replacement
        // character U+FFFD for them and still keep the readable text before them.
        write_bytes(path("bad.txt"), QByteArray("ok \xff\xfe fine"));
        p.dialogs.push_back([&](QDialog& d) {
            shown = d.findChild<QTextEdit*>()->toPlainText();
            return int(QDialog::Rejected);
        });
        w.show_text_file("Licenza d'uso", path("bad.txt"));
        QVERIFY(shown.startsWith("ok "));
        QVERIFY(shown.contains(QChar(0xFFFD)));
    }
};

// Supplies main() with the QApplication that the widgets need. The .moc file is included after it
// because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(MainWindowFlows)
#include "test_main_window_flows.moc"
