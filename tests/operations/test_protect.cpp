// Password protection: the prompts and their limits, the encryption as other readers see
// it, source passwords, and that a failed run leaves nothing of its own.
#include "app/main_window.h"
#include "operations/protect.h"
#include "support/fake_prompts.h"
#include "support/cli_run.h"
#include "support/fixtures.h"
#include "support/window_helpers.h"
#include "viewer/pdf_viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The limit is counted in UTF-8 bytes: 20 letters è are 40 bytes and pass, 21 are 42 bytes and get
// this warning although they are far fewer than 40 characters.
const QString TOO_LONG_TEXT = "La password non può superare 40 caratteri/byte.\nUsa una password più corta.";
const QString SUCCESS_TEXT = "PDF protetto correttamente.\nAlla prossima apertura verrà richiesta la password.";

QString pdfinfo(const QString& file, const QString& password, int* code = nullptr)
{
    // A null password leaves out -upw altogether, while an empty but non-null one is still passed
    // on. The exit code is reported through code when the caller gives a pointer.
    QStringList args;
    if (!password.isNull())
        args << "-upw" << password;
    return run_program("pdfinfo", args << file, code);
}

// Files in dir other than the ones named: a failed run must leave none of its own.
QStringList strays(const QString& dir, const QStringList& expected)
{
    // Hidden files are included so that temporary files with a leading dot are found too.
    QStringList found = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : expected)
        found.removeAll(e);
    return found;
}

} // namespace

// Most slots drive the window: p.texts supplies the passwords, p.files the save target, and the
// last recorded prompt tells how the run ended. The rest call the protection functions or the
// command line directly. The fixtures documento.pdf and protetto.pdf are shared, so a slot must
// write to a name of its own and leave both unchanged.
class ProtectTests : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }


private Q_SLOTS:
    // Qt Test runs this once before the first test, so a change to either file would be seen by
    // the tests that follow.
    void initTestCase()
    {
        make_pdf(path("documento.pdf"), {a4({"Prima pagina del contratto"}), a4({"Seconda pagina"})});
        make_numbered_pdf(path("protetto.pdf"), 2, "segreta");
    }

    void owner_password_is_a_fresh_uuid4()
    {
        const QString a = make_owner_password();
        const QString b = make_owner_password();
        // The pattern adds up to 32 hex digits without dashes: 12, the version digit 4, 3 more,
        // the variant digit (8, 9, a or b), then 15.
        QVERIFY2(QRegularExpression("^[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$").match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != b);
    }

    void password_length_limit_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("40 ascii") << QString(40, 'a') << true;
        QTest::newRow("41 ascii") << QString(41, 'a') << false;
        QTest::newRow("20 e-grave, 40 bytes") << QString(20, QChar(0xE8)) << true;
        QTest::newRow("21 e-grave, 42 bytes") << QString(21, QChar(0xE8)) << false;
        // The emoji takes 4 bytes in UTF-8 but two QChars in a QString, so size() is 20 here while
        // the byte length is 40.
        QTest::newRow("10 emoji, 40 bytes") << QString::fromUtf8("🔒").repeated(10) << true;
        // Spaces count as a real password: they must not be trimmed away or treated as empty.
        QTest::newRow("spaces only") << QString("   ") << true;
    }
    void password_length_limit()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("documento.pdf"));
        // The row's tag goes into the name, so the check that a rejected row wrote no file cannot
        // be upset by the output of another row.
        const QString out = path(QString("limite_%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
        // Both answers are queued for the rejected row types too; there the confirmation and the
        // save path simply stay unused, which the prompt count below confirms.
        p.texts = {password, password};
        p.files = {out};
        w.protect_pdf();
        if (!accepted) {
            QCOMPARE(p.last()->kind, QString("warning"));
            QCOMPARE(p.last()->title, QString("Password troppo lunga"));
            QCOMPARE(p.last()->text, TOO_LONG_TEXT);
            QCOMPARE(p.count("get_text"), 1); // no confirmation asked
            QVERIFY(!QFileInfo::exists(out));
            QCOMPARE(w.work.current_pdf, std::optional<QString>(path("documento.pdf")));
            return;
        }
        QVERIFY(p.unexpected.isEmpty());
        QCOMPARE(p.last()->title, QString("Proteggi PDF"));
        QCOMPARE(p.last()->text, SUCCESS_TEXT);
        // qpdf opens it with exactly these UTF-8 bytes (poppler's tools cut passwords at 32
        // bytes), and not with a shorter one
        int code = -1;
        const QString enc = run_program("qpdf", {"--show-encryption", "--password=" + password, out}, &code);
        QCOMPARE(code, 0);
        QVERIFY2(enc.contains("Supplied password is user password"), qPrintable(enc));
        // Drops one QChar, not one character. For the emoji row this splits the last surrogate
        // pair, which still leaves a different password.
        const QString shorter = password.left(password.size() - 1);
        QVERIFY(run_program("qpdf", {"--show-encryption", "--password=" + shorter, out}, &code)
                    .contains("Incorrect password supplied"));
    }

    void prompt_sequence_stops_quietly_or_warns_data()
    {
        QTest::addColumn<std::optional<QString>>("first");
        QTest::addColumn<std::optional<QString>>("second");
        QTest::addColumn<bool>("mismatch");
        QTest::addColumn<int>("asked");
        // The asked column is the number of password prompts shown before the flow stops; mismatch
        // says whether a warning follows.
        QTest::newRow("cancel first") << std::optional<QString>() << std::optional<QString>() << false << 1;
        QTest::newRow("empty first") << std::optional<QString>("") << std::optional<QString>() << false << 1;
        QTest::newRow("cancel confirmation") << std::optional<QString>("Segreta") << std::optional<QString>() << false << 2;
        // An empty first answer ends the flow quietly, but an empty confirmation is compared like
        // other text and reported as a mismatch.
        QTest::newRow("empty confirmation") << std::optional<QString>("Segreta") << std::optional<QString>("") << true << 2;
        // The comparison is exact: neither letter case nor a trailing space is forgiven.
        QTest::newRow("letter case") << std::optional<QString>("Segreta") << std::optional<QString>("segreta") << true << 2;
        QTest::newRow("trailing space") << std::optional<QString>("Segreta") << std::optional<QString>("Segreta ") << true << 2;
    }
    void prompt_sequence_stops_quietly_or_warns()
    {
        QFETCH(std::optional<QString>, first);
        QFETCH(std::optional<QString>, second);
        QFETCH(bool, mismatch);
        QFETCH(int, asked);
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("documento.pdf"));
        // Opening the document may have recorded prompts of its own, so the checks below look only
        // at what comes after this point.
        const size_t before = p.shown.size();
        // Only the answers that should be used are queued: the second is added just for the rows
        // that reach the confirmation.
        p.texts = {first};
        if (asked > 1)
            p.texts.push_back(second);
        w.protect_pdf();
        QVERIFY(p.unexpected.isEmpty());
        QCOMPARE(p.count("get_text"), asked);
        // In all these rows the flow must stop before a save path is asked for.
        QCOMPARE(p.count("save_file"), 0);
        const std::vector<ShownPrompt> after(p.shown.begin() + before, p.shown.end());
        QCOMPARE(after[0].title, QString("Proteggi PDF"));
        QCOMPARE(after[0].text, QString("Password di apertura (massimo 40 caratteri):"));
        if (asked > 1) {
            QCOMPARE(after[1].title, QString("Conferma password"));
            QCOMPARE(after[1].text, QString("Ripeti la password:"));
        }
        QVERIFY(p.last_text_was_password);
        // Proves that a cancelled flow is silent: a mismatch gives two password prompts plus one
        // warning, 3 in total, while cancelling the confirmation gives exactly 2.
        QCOMPARE(int(after.size()), asked + (mismatch ? 1 : 0));
        if (mismatch) {
            QCOMPARE(after.back().kind, QString("warning"));
            QCOMPARE(after.back().title, QString("Password"));
            QCOMPARE(after.back().text, QString("Le due password non coincidono."));
        }
    }

    void protected_output_becomes_the_document()
    {
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, path("documento.pdf"));
        // Taken before protecting, to show that the opened file is only read and the result goes
        // to the new path.
        const QByteArray opened_hash = sha256_of(path("documento.pdf"));
        const QString out = path("documento_protetto.pdf");
        p.texts = {"Chiave 2024", "Chiave 2024"};
        p.files = {out};
        w.protect_pdf();
        QVERIFY(p.unexpected.isEmpty());
        // The proposed name is the source's base name with _protetto added: documento.pdf becomes
        // documento_protetto.pdf.
        QCOMPARE(p.last_suggested, QString("documento_protetto.pdf"));
        QCOMPARE(p.last()->kind, QString("information"));
        QCOMPARE(p.last()->text, SUCCESS_TEXT);
        QCOMPARE(w.work.current_pdf, std::optional<QString>(out));
        // The output replaces the original as well as the current document, which is why the reset
        // further down stays on it.
        QCOMPARE(w.work.original_pdf, std::optional<QString>(out));
        // The new password is remembered with the document, so that the window can go on working
        // with the file without asking again.
        QCOMPARE(w.work.current_pdf_password, std::optional<QString>("Chiave 2024"));
        QVERIFY(!w.work.dirty);
        QCOMPARE(w.status->text(), QString("Aperto: documento_protetto.pdf — 2 pagine"));
        QCOMPARE(w.viewer->page_count(), 2);
        QCOMPARE(sha256_of(path("documento.pdf")), opened_hash);

        // the encryption as qpdf and poppler see it
        int code = -1;
        const QString enc = run_program("qpdf", {"--show-encryption", "--password=Chiave 2024", out}, &code);
        QCOMPARE(code, 0);
        // As 32 bits, -3340 is 0xFFFFF2F4. The bits with value 4 (print), 16 (copy) and 32 (notes)
        // are set and 8 (change) is clear, which agrees with the pdfinfo line checked below.
        QVERIFY2(enc.contains("R = 6") && enc.contains("P = -3340"), qPrintable(enc));
        QVERIFY(enc.contains("file encryption method: AESv3"));
        QVERIFY(enc.contains("Supplied password is user password"));
        QVERIFY(pdfinfo(out, "Chiave 2024").contains("print:yes copy:yes change:no addNotes:yes algorithm:AES-256"));
        run_program("qpdf", {"--check", "--password=Chiave 2024", out}, &code);
        QCOMPARE(code, 0);
        QVERIFY(run_program("pdftotext", {"-upw", "Chiave 2024", out, "-"}).contains("Prima pagina del contratto"));

        // "Reset originale" stays on the protected output; a fresh opening asks for the password
        w.reset_original();
        QCOMPARE(w.work.current_pdf, std::optional<QString>(out));
        // A second window with its own prompts holds no remembered password, so it has to ask
        // exactly once.
        FakePrompts p2;
        MainWindow w2;
        p2.texts = {"Chiave 2024"};
        open_through_prompts(w2, p2, out);
        QCOMPARE(p2.count("get_text"), 1);
        QCOMPARE(w2.viewer->page_count(), 2);
    }

    void protecting_a_document_opened_with_its_password()
    {
        FakePrompts p;
        MainWindow w;
        // This answer is used up by opening the file. The list is then replaced, and the flow asks
        // only for the new password and its confirmation; the source password comes from what the
        // window remembers.
        p.texts = {"segreta"};
        open_through_prompts(w, p, path("protetto.pdf"));
        QCOMPARE(w.viewer->page_count(), 2);
        const QString out = path("riprotetto.pdf");
        p.texts = {"nuova", "nuova"};
        p.files = {out};
        w.protect_pdf();
        QVERIFY(p.unexpected.isEmpty());
        QCOMPARE(p.last()->text, SUCCESS_TEXT);
        QCOMPARE(w.work.current_pdf_password, std::optional<QString>("nuova"));
        int code = -1;
        // The old password must stop working. pdfinfo's text is ignored here and only its exit
        // code matters, since a refused password gives a non-zero one.
        pdfinfo(out, "segreta", &code);
        QVERIFY(code != 0);
        QVERIFY(run_program("pdftotext", {"-upw", "nuova", out, "-"}).contains("Pagina di prova 2"));
    }

    void source_password_failures_leave_the_target_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("message");
        // An empty value means that no password is set on the working copy. The two rows expect
        // different messages, so a missing password is told apart from a wrong one.
        QTest::newRow("none") << QString() << "Il PDF di origine è già protetto. Riaprilo inserendo la password corretta.";
        QTest::newRow("wrong") << QString("sbagliata") << "Password del PDF di origine non valida.";
    }
    void source_password_failures_leave_the_target()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, message);
        const QString out = path("esistente.pdf");
        // The target already has content, so the test can tell a failed run that left it alone
        // from one that emptied or replaced it.
        write_bytes(out, "contenuto precedente");
        FakePrompts p;
        MainWindow w;
        // a working copy that needs a password the window does not hold
        w.work.open(path("protetto.pdf"));
        if (!remembered.isEmpty())
            w.work.current_pdf_password = remembered;
        // The new password is valid and confirmed, so the failure can come only from opening the
        // source.
        p.texts = {"x", "x"};
        p.files = {out};
        w.protect_pdf();
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore protezione"));
        QCOMPARE(p.last()->text, "Errore protezione\n\nDettagli: " + message);
        QCOMPARE(read_bytes(out), QByteArray("contenuto precedente"));
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("protetto.pdf")));
        // A failed run must not touch the remembered password either: unset stays unset, and the
        // wrong one stays as it was.
        QCOMPARE(w.work.current_pdf_password, remembered.isEmpty() ? std::optional<QString>() : remembered);
        // Removes the names of the plain listing from the one with hidden files, so what would
        // remain here is a hidden leftover.
        QVERIFY(strays(dir.path(), QDir(dir.path()).entryList(QDir::Files)).isEmpty());
        QFile::remove(out);
    }

    void failed_verification_leaves_nothing_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new output") << false;
        QTest::newRow("existing output") << true;
    }
    void failed_verification_leaves_nothing()
    {
        QFETCH(bool, existing);
        // A separate directory for each row makes the full list of expected files known:
        // verifica.pdf or nothing.
        QTemporaryDir out_dir;
        const QString out = out_dir.filePath("verifica.pdf");
        if (existing)
            write_bytes(out, "file che era qui");
        ProtectOptions o;
        o.source = path("documento.pdf");
        o.output = out;
        o.password = "giusta";
        // the real check, asked with another password: the proof fails on a real file
        o.verify = [](const QString& written, const QString&) { verify_protected(written, "diversa"); };
        // The file is encrypted with one password and checked with another, so verify throws.
        // protect_pdf_file must let that error through with its message intact and remove what it
        // wrote.
        try {
            protect_pdf_file(o);
            QFAIL("a failed verification must fail the protection");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QString("Verifica della password del PDF protetto non riuscita."));
        }
        // Covers both rows: with a new output nothing may remain, and with an existing one only
        // that file, whose content is compared next.
        QCOMPARE(strays(out_dir.path(), existing ? QStringList{"verifica.pdf"} : QStringList{}), QStringList());
        if (existing)
            QCOMPARE(read_bytes(out), QByteArray("file che era qui"));
        else
            QVERIFY(!QFileInfo::exists(out));
    }

    void verification_rules()
    {
        // A file without encryption opens whatever password is supplied, so success in opening is
        // not enough proof; it has to be reported with a message of its own.
        try {
            verify_protected(path("documento.pdf"), "x");
            QFAIL("an unprotected file passed");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QString("Il file salvato non risulta protetto."));
        }
        verify_protected(path("protetto.pdf"), "segreta"); // throws on failure
    }

    void output_naming_the_working_copy_is_refused()
    {
        // Works on a copy, because the file is named as its own output and the shared fixture must
        // not be at risk.
        const QString work = path("copia_lavoro.pdf");
        QFile::copy(path("documento.pdf"), work);
        const QByteArray hash = sha256_of(work);
        FakePrompts p;
        MainWindow w;
        open_through_prompts(w, p, work);
        p.texts = {"x", "x"};
        p.files = {work};
        w.protect_pdf();
        QCOMPARE(p.last()->title, QString("Errore protezione"));
        QVERIFY(p.last()->text.startsWith("Errore protezione\n\nDettagli: "));
        // The hash shows that the refusal leaves the open file byte for byte as it was, and the
        // next line that the new password was not remembered.
        QCOMPARE(sha256_of(work), hash);
        QCOMPARE(w.work.current_pdf_password, std::optional<QString>());
    }

    void command_line()
    {
        const QString out = path("cli_protetto.pdf");
        // A dash makes the command read the new password from standard input. The line break at
        // the end is not part of it: pdfinfo opens the result with the text alone. The accented
        // letter checks that the bytes are taken as UTF-8.
        CliRun r = folivex({"protect", path("documento.pdf"), "-o", out, "--new-password-file", "-"},
                              QString::fromUtf8("è una prova\n").toUtf8());
        QCOMPARE(r.code, 0);
        QVERIFY(pdfinfo(out, QString::fromUtf8("è una prova")).contains("change:no addNotes:yes algorithm:AES-256"));

        // a protected source takes its password from a file, the new one from stdin
        write_bytes(path("pw.txt"), "segreta\r\nseconda riga ignorata\n");
        // Only the first line of the password file counts, and its Windows line ending is dropped:
        // the bytes before the carriage return, segreta, are what must open the source.
        const QString out2 = path("cli_riprotetto.pdf");
        r = folivex({"protect", path("protetto.pdf"), "-o", out2, "--password-file", path("pw.txt"),
                     "--new-password-file", "-"}, "altra\n");
        QCOMPARE(r.code, 0);
        QVERIFY(pdfinfo(out2, "altra").contains("AES-256"));

        // Without --password-file a protected source is a failed run, exit code 1. Code 2 is kept
        // for wrong usage, as in the calls further down.
        r = folivex({"protect", path("protetto.pdf"), "-o", path("cli_x.pdf"), "--new-password-file", "-"}, "y\n");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Il PDF di origine è già protetto."), qPrintable(r.err));
        r = folivex({"protect", path("documento.pdf"), "-o", path("cli_x.pdf"), "--new-password-file", "-"},
                    QByteArray(41, 'a') + "\n");
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("La password non può superare 40 caratteri/byte."));
        // Both failed runs above were given this output name, so one check covers them.
        QVERIFY(!QFileInfo::exists(path("cli_x.pdf")));

        // usage errors
        QCOMPARE(folivex({"protect", path("documento.pdf"), "--new-password-file", "-"}, "a\n").code, 2);
        // Leaving out the source of the new password is a usage error; the command does not fall
        // back to a password of its own.
        QCOMPARE(folivex({"protect", path("documento.pdf"), "-o", path("cli_x.pdf")}).code, 2);
        // A bare line break means an empty password, which is refused as wrong usage instead of
        // producing a file that opens without one.
        QCOMPARE(folivex({"protect", path("documento.pdf"), "-o", path("cli_x.pdf"), "--new-password-file", "-"}, "\n").code, 2);
        // Standard input can supply only one of the two passwords. Asking for both from it is
        // refused even though two lines are waiting there.
        QCOMPARE(folivex({"protect", path("protetto.pdf"), "-o", path("cli_x.pdf"), "--password-file", "-",
                          "--new-password-file", "-"}, "a\nb\n").code, 2);
        // Asking for help is a success, and the text goes to standard output, not to the error
        // stream.
        r = folivex({"protect", "--help"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("--new-password-file"));
    }
};

QTEST_MAIN(ProtectTests)
#include "test_protect.moc"
