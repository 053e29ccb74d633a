// The conversion client's rules that need no network: configuration file and folder, the
// request body, the reading of answers, the checks before sending and the output name.
#include "conversion/office_conversion.h"
#include "conversion/office_formats.h"
#include "conversion/office_multipart.h"
#include "conversion/office_outcome.h"
#include "conversion/word_gateway_config.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace conversion;

Q_DECLARE_METATYPE(GatewayReply::Failure)
Q_DECLARE_METATYPE(GatewayReply::Cancel)

class OfficeRules : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QString config_file() const { return path("appdata/Tarvelo/Folivex 4/word_gateway.json"); }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("APPDATA", QFile::encodeName(path("appdata")));
    }

    void default_endpoint_is_the_build_setting()
    {
        const QUrl url(TARVELO_WORD_GATEWAY);
        QCOMPARE(url.scheme(), QString("https"));
        QCOMPARE(url.host(), QString(FOLIVEX_OFFICE_GATEWAY_HOST));
        QCOMPARE(url.path(), QString("/wp-json/tarvelo-pdf/v1/convert-office"));
        QCOMPARE(url.port(), -1);
    }

    void configuration_table_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected"); // empty: the default endpoint
        QTest::newRow("no file") << false << QByteArray() << QString();
        QTest::newRow("https") << true << QByteArray("{\"gateway_url\": \"https://conv.example.org/api\"}")
                               << "https://conv.example.org/api";
        QTest::newRow("spaces and three slashes")
            << true << QByteArray("{\"gateway_url\": \" \\t https://conv.example.org/api/// \\n\", \"x\": 1}")
            << "https://conv.example.org/api";
        QTest::newRow("plain http") << true << QByteArray("{\"gateway_url\": \"http://conv.example.org/api\"}")
                                    << QString();
        QTest::newRow("capital scheme") << true << QByteArray("{\"gateway_url\": \"HTTPS://conv.example.org/api\"}")
                                        << QString();
        QTest::newRow("byte-order mark")
            << true << QByteArray("\xEF\xBB\xBF{\"gateway_url\": \"https://conv.example.org/api\"}") << QString();
        QTest::newRow("not an object") << true << QByteArray("[\"https://conv.example.org/api\"]") << QString();
        QTest::newRow("missing member") << true << QByteArray("{\"url\": \"https://conv.example.org/api\"}")
                                        << QString();
        QTest::newRow("not a string") << true << QByteArray("{\"gateway_url\": 443}") << QString();
        QTest::newRow("not json") << true << QByteArray("gateway_url=https://conv.example.org/api") << QString();
        QTest::newRow("not utf-8")
            << true << QByteArray("{\"gateway_url\": \"https://conv.example.org/caf\xE9\"}") << QString();
        QTest::newRow("empty file") << true << QByteArray() << QString();
    }
    void configuration_table()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QFile::remove(config_file());
        if (present) {
            QDir().mkpath(QFileInfo(config_file()).absolutePath());
            write_bytes(config_file(), content);
        }
        QCOMPARE(load_word_gateway_config().gateway_url, expected.isEmpty() ? TARVELO_WORD_GATEWAY : expected);
        if (present) // read only: the file is never rewritten
            QCOMPARE(read_bytes(config_file()), content);
        QFile::remove(config_file());
    }

    void configuration_folder()
    {
        const QByteArray saved_home = qgetenv("HOME");
        const QString home = path("home");
        QDir().mkpath(home);
        qputenv("HOME", QFile::encodeName(home));

        qputenv("APPDATA", QFile::encodeName(path("altrove/dati")));
        QCOMPARE(word_gateway_config_path(), path("altrove/dati/Tarvelo/Folivex 4/word_gateway.json"));
        QVERIFY(QFileInfo(path("altrove/dati/Tarvelo/Folivex 4")).isDir());
        QCOMPARE(word_gateway_config_path(), path("altrove/dati/Tarvelo/Folivex 4/word_gateway.json"));
        QVERIFY(!QFileInfo::exists(word_gateway_config_path())); // the folder only, never the file

        for (bool empty : {true, false}) {
            QDir(home).removeRecursively();
            QDir().mkpath(home);
            if (empty)
                qputenv("APPDATA", "");
            else
                qunsetenv("APPDATA");
            QCOMPARE(word_gateway_config_path(), home + "/AppData/Roaming/Tarvelo/Folivex 4/word_gateway.json");
            QVERIFY(QFileInfo(home + "/AppData/Roaming/Tarvelo/Folivex 4").isDir());
        }

        // a folder that cannot be made: the caller gets the failure
        write_bytes(path("un_file"), "x");
        qputenv("APPDATA", QFile::encodeName(path("un_file")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, word_gateway_config_path());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, load_word_gateway_config());

        qputenv("HOME", saved_home);
        qputenv("APPDATA", QFile::encodeName(path("appdata")));
    }

    void multipart_body_byte_for_byte_data()
    {
        QTest::addColumn<QString>("file_name");
        QTest::addColumn<QByteArray>("sent_name");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("env_set");
        QTest::newRow("plain") << "Relazione.pdf" << QByteArray("Relazione.pdf") << "word" << true;
        QTest::newRow("accents and spaces kept") << QString::fromUtf8("Contràtto 100% è.pdf")
                                                 << QString::fromUtf8("Contràtto 100% è.pdf").toUtf8() << "excel"
                                                 << true;
        QTest::newRow("quote CR LF encoded") << "a\"b\r\nContent-Type: x.pdf"
                                             << QByteArray("a%22b%0D%0AContent-Type: x.pdf") << "powerpoint"
                                             << false;
    }
    void multipart_body_byte_for_byte()
    {
        QFETCH(QString, file_name);
        QFETCH(QByteArray, sent_name);
        QFETCH(QString, format);
        QFETCH(bool, env_set);
        if (env_set) {
            qputenv("COMPUTERNAME", "PC-UFFICIO");
            qputenv("USERNAME", QString::fromUtf8("Mària Rossi").toUtf8());
        } else {
            qunsetenv("COMPUTERNAME");
            qunsetenv("USERNAME");
        }
        const QByteArray pdf("%PDF-1.7\r\n\0\xff binary\n--\r\n--", 26);
        const QString file = path(file_name);
        write_bytes(file, pdf);

        const OfficeMultipart form = _office_gateway_multipart(file, format);
        QVERIFY2(QRegularExpression("^----TarveloWordBoundary[0-9a-f]{32}$").match(QString(form.boundary)).hasMatch(),
                 form.boundary.constData());
        const QByteArray b = form.boundary;
        const QByteArray computer = env_set ? QByteArray("PC-UFFICIO") : QByteArray();
        const QByteArray user = env_set ? QString::fromUtf8("Mària Rossi").toUtf8() : QByteArray();
        const QByteArray expected =
            "--" + b + "\r\nContent-Disposition: form-data; name=\"software_version\"\r\n\r\n4.0\r\n"
            "--" + b + "\r\nContent-Disposition: form-data; name=\"target_format\"\r\n\r\n" + format.toUtf8() + "\r\n"
            "--" + b + "\r\nContent-Disposition: form-data; name=\"computer_name\"\r\n\r\n" + computer + "\r\n"
            "--" + b + "\r\nContent-Disposition: form-data; name=\"username\"\r\n\r\n" + user + "\r\n"
            "--" + b + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + sent_name + "\"\r\n"
            "Content-Type: application/pdf\r\n\r\n" + pdf + "\r\n"
            "--" + b + "--\r\n";
        QCOMPARE(form.body, expected);
        QVERIFY(_office_gateway_multipart(file, format).boundary != b);
        QFile::remove(file);
    }

    void multipart_of_unreadable_file_fails()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, _office_gateway_multipart(path("manca.pdf"), "word"));
    }

    void answer_rules_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("content_type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<GatewayReply::Failure>("failure");
        QTest::addColumn<GatewayReply::Cancel>("cancel");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected"); // null: a document to save
        using F = GatewayReply::Failure;
        using C = GatewayReply::Cancel;
        const QByteArray pk = "PK\x03\x04" + QByteArray(200, 'z');
        const QString longer = QString::fromUtf8("è").repeated(800);
        const QString emoji = QString::fromUtf8("📄").repeated(701);

        QTest::newRow("document") << 200 << QByteArray("application/octet-stream") << pk << F::none << C::none
                                  << "word" << QString();
        QTest::newRow("PK whatever follows") << 201 << QByteArray() << QByteArray("PK") << F::none << C::none
                                             << "word" << QString();
        QTest::newRow("error message") << 500 << QByteArray("application/json")
                                       << QByteArray("{\"message\":\"Conversione fallita\",\"error\":\"x\"}") << F::none
                                       << C::none << "word" << "Errore server Tarvelo 500: Conversione fallita";
        QTest::newRow("error only") << 502 << QByteArray("text/plain")
                                    << QByteArray("{\"message\":\"\",\"error\":\"gateway giù\"}") << F::none << C::none
                                    << "word" << QString::fromUtf8("Errore server Tarvelo 502: gateway giù");
        QTest::newRow("error members empty") << 400 << QByteArray()
                                             << QByteArray("{\"message\":null,\"error\":\"\"}") << F::none << C::none
                                             << "word" << "Errore server Tarvelo 400: {\"message\":null,\"error\":\"\"}";
        QTest::newRow("error number member") << 429 << QByteArray() << QByteArray("{\"message\":42}") << F::none
                                             << C::none << "word" << "Errore server Tarvelo 429: 42";
        QTest::newRow("error number members in plain and exponent form")
            << 500 << QByteArray() << QByteArray("{\"message\":1e300}") << F::none << C::none << "word"
            << "Errore server Tarvelo 500: 1e+300";
        QTest::newRow("error fraction member") << 500 << QByteArray() << QByteArray("{\"error\":0.1}") << F::none
                                               << C::none << "word" << "Errore server Tarvelo 500: 0.1";
        QTest::newRow("error array") << 500 << QByteArray("application/json") << QByteArray("[\"a\",\"b\"]")
                                     << F::none << C::none << "word" << "Errore server Tarvelo 500: [\"a\",\"b\"]";
        QTest::newRow("error text cut at 700") << 503 << QByteArray("text/html") << longer.toUtf8() << F::none
                                               << C::none << "word"
                                               << "Errore server Tarvelo 503: " + longer.left(700);
        QTest::newRow("error cut keeps whole characters")
            << 500 << QByteArray() << emoji.toUtf8() << F::none << C::none << "word"
            << "Errore server Tarvelo 500: " + QString::fromUtf8("📄").repeated(700);
        QTest::newRow("error invalid utf-8") << 500 << QByteArray() << QByteArray("no\xff") << F::none << C::none
                                             << "word" << QString::fromUtf8("Errore server Tarvelo 500: no\uFFFD");
        QTest::newRow("error empty body") << 404 << QByteArray() << QByteArray() << F::none << C::none << "word"
                                          << "Errore server Tarvelo 404: ";
        QTest::newRow("error status beats cancel after answer")
            << 500 << QByteArray() << QByteArray("boom") << F::none << C::after_answer << "word"
            << "Errore server Tarvelo 500: boom";
        QTest::newRow("cannot connect") << 0 << QByteArray() << QByteArray() << F::cannot_connect << C::none
                                        << "word" << "Impossibile collegarsi al server Tarvelo: Connection refused";
        QTest::newRow("no answer") << 0 << QByteArray() << QByteArray() << F::no_answer << C::none << "word"
                                   << "Connection refused";
        QTest::newRow("cancel after answer") << 200 << QByteArray() << pk << F::none << C::after_answer << "word"
                                             << "Conversione annullata dall'utente.";
        QTest::newRow("cancel during request beats error status")
            << 500 << QByteArray() << QByteArray("boom") << F::none << C::during_request << "word"
            << "Conversione annullata dall'utente.";
        QTest::newRow("empty") << 200 << QByteArray("application/json") << QByteArray() << F::none << C::none
                               << "word" << QString::fromUtf8("Il server Tarvelo ha restituito un file vuoto.");
        QTest::newRow("json message on success")
            << 200 << QByteArray("application/json; charset=utf-8")
            << QByteArray("{\"message\":\"Quota esaurita\",\"error\":\"quota\"}") << F::none << C::none << "word"
            << "Quota esaurita";
        QTest::newRow("json error, no content type") << 200 << QByteArray() << QByteArray("{\"error\":\"quota\"}")
                                                     << F::none << C::none << "word" << "quota";
        QTest::newRow("json detail not cut")
            << 200 << QByteArray("application/json")
            << ("{\"message\":\"" + longer + "\"}").toUtf8() << F::none << C::none << "word" << longer;
        QTest::newRow("array body") << 200 << QByteArray() << QByteArray("[1,2]") << F::none << C::none << "word"
                                    << "[1,2]";
        QTest::newRow("json content type wins over PK") << 200 << QByteArray("application/json") << pk << F::none
                                                        << C::none << "word" << QString::fromLatin1(pk);
        QTest::newRow("not PK word") << 200 << QByteArray() << QByteArray("%PDF-1.7 ...") << F::none << C::none
                                     << "word" << QString::fromUtf8("Il file ricevuto non è un DOCX valido.");
        QTest::newRow("not PK excel") << 200 << QByteArray() << QByteArray("pk lower") << F::none << C::none
                                      << "excel" << QString::fromUtf8("Il file ricevuto non è un XLSX valido.");
        QTest::newRow("not PK powerpoint") << 200 << QByteArray() << QByteArray("<html>") << F::none << C::none
                                           << "powerpoint"
                                           << QString::fromUtf8("Il file ricevuto non è un PPTX valido.");
    }
    void answer_rules()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, content_type);
        QFETCH(QByteArray, body);
        QFETCH(GatewayReply::Failure, failure);
        QFETCH(GatewayReply::Cancel, cancel);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        GatewayReply reply;
        reply.status = status;
        reply.content_type = content_type;
        reply.body = body;
        reply.failure = failure;
        reply.cancel = cancel;
        reply.reason = "Connection refused";
        const std::optional<QString> outcome = office_reply_failure(reply, *find_office_format(format));
        if (expected.isNull())
            QVERIFY2(!outcome, outcome ? qPrintable(*outcome) : "");
        else
            QCOMPARE(outcome.value_or(QString()), expected);
    }

    void formats_table()
    {
        QCOMPARE(OFFICE_FORMATS.size(), size_t(3));
        QVERIFY(!find_office_format("pdf") && !find_office_format("Word"));
        const OfficeFormat& excel = *find_office_format("excel");
        QCOMPARE(excel.label, QString("Excel"));
        QCOMPARE(excel.filter, QString("Cartella di lavoro Excel (*.xlsx)"));
        QCOMPARE(excel.mime, QString("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
    }

    void size_limit_and_missing_file()
    {
        const QString file = path("grande.pdf");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(10485760));
        f.close();
        QCOMPARE(office_source_refusal(file), QString());
        QVERIFY(f.resize(10485761));
        QCOMPARE(office_source_refusal(file),
                 QString("Il documento supera il limite di 10 MB.\nDimensione attuale: 10.0 MB"));
        QVERIFY(f.resize(15 * 1048576 + 1048576 / 2 + 1));
        QCOMPARE(office_source_refusal(file),
                 QString("Il documento supera il limite di 10 MB.\nDimensione attuale: 15.5 MB"));
        QFile::remove(file);
        QCOMPARE(office_source_refusal(file), QString("Apri prima un documento PDF."));
        QCOMPARE(office_source_refusal(QString()), QString("Apri prima un documento PDF."));
    }

    void output_names()
    {
        const OfficeFormat& word = *find_office_format("word");
        QCOMPARE(with_office_extension("/x/relazione", word), QString("/x/relazione.docx"));
        QCOMPARE(with_office_extension("/x/relazione.DOCX", word), QString("/x/relazione.DOCX"));
        QCOMPARE(with_office_extension("/x/relazione.doc", word), QString("/x/relazione.doc.docx"));
        QCOMPARE(office_output_proposal("/uffici/Contratto.pdf", word), QString("/uffici/Contratto.docx"));
        QCOMPARE(office_output_proposal("/uffici/a.b.pdf", *find_office_format("powerpoint")),
                 QString("/uffici/a.b.pptx"));
    }
};

QTEST_MAIN(OfficeRules)
#include "test_office_rules.moc"
