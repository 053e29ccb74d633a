// The engine's save merges duplicate objects itself (linear time) and must give what the
// writer's own garbage level 4 gives: the same objects merged, the same pages, the same
// rendering, encryption exactly as asked.
#include "engine/mupdf_support.h"
#include "engine/pdf_document.h"
#include "engine/pdf_save.h"
#include "support/fixtures.h"
#include "support/raw_pdf.h"

#include <QTemporaryDir>
#include <set>
#include <QtTest>

namespace {

// Five 200 x 200 pages:
//   pages 1-3 each have their own font dictionary, all three identical;
//   pages 1 and 2 have identical image streams (with indirect /Length objects), page 3 a
//   near-duplicate whose stream differs in one byte;
//   the resources of pages 1 and 2 become identical only once their fonts and images merge,
//   those of page 3 never do;
//   pages 4 and 5 share resources with page 1 and have identical content streams, so after
//   the merge their page dictionaries are identical too: they must stay two pages;
//   one identical font dictionary nothing refers to.
void make_duplicates_pdf(const QString& path)
{
    RawPdf pdf;
    pdf.add("");          // 1 catalog
    const int pages = pdf.add(""); // 2
    const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    std::string pixels;
    for (int i = 0; i < 16; ++i)
        pixels += char(i * 16);
    std::string near = pixels;
    near[5] = char(near[5] + 1);
    const std::string image_dict = "/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceGray "
                                   "/BitsPerComponent 8";
    auto image = [&](const std::string& bytes) {
        const int len = pdf.add(std::to_string(bytes.size()));
        return pdf.add("<< " + image_dict + " /Length " + RawPdf::ref(len) + " >>\nstream\n" + bytes
                       + "\nendstream");
    };
    auto resources = [&](int f, int im) {
        return pdf.add("<< /Font << /F1 " + RawPdf::ref(f) + " >> /XObject << /Im1 " + RawPdf::ref(im) + " >> >>");
    };
    auto content = [&](const std::string& word) {
        return pdf.add_stream("", "q 120 0 0 120 40 20 cm /Im1 Do Q BT /F1 24 Tf 20 160 Td (" + word + ") Tj ET");
    };
    const int r1 = resources(pdf.add(font), image(pixels));
    const int r2 = resources(pdf.add(font), image(pixels));
    const int r3 = resources(pdf.add(font), image(near));
    pdf.add(font);
    std::vector<std::pair<int, int>> page_parts = {
        {r1, content("Uno")}, {r2, content("Due")}, {r3, content("Tre")}, {r1, content("Uguale")},
        {r1, content("Uguale")}};
    std::string kids;
    for (auto [res, cont] : page_parts)
        kids += RawPdf::ref(pdf.add("<< /Type /Page /Parent " + RawPdf::ref(pages) + " /MediaBox [0 0 200 200] "
                                    "/Resources " + RawPdf::ref(res) + " /Contents " + RawPdf::ref(cont) + " >>"))
                + " ";
    pdf.set(1, "<< /Type /Catalog /Pages " + RawPdf::ref(pages) + " >>");
    pdf.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_parts.size()) + " >>");
    pdf.write(path);
}

struct PageRefs {
    int page, resources, font, image, contents;
};

struct Saved {
    int objects = 0;
    std::vector<PageRefs> pages;
};

Saved inspect(const QString& path, const QString& password = {})
{
    engine::Context ctx;
    engine::PdfDocPtr doc = engine::open_pdf_authenticated(ctx, path, password);
    Saved s;
    engine::guarded(ctx, [&] {
        s.objects = pdf_count_objects(ctx, doc.get());
        const int n = pdf_count_pages(ctx, doc.get());
        for (int i = 0; i < n; ++i) {
            pdf_obj* page = pdf_lookup_page_obj(ctx, doc.get(), i);
            PageRefs r;
            r.page = pdf_to_num(ctx, page);
            r.resources = pdf_to_num(ctx, pdf_dict_get(ctx, page, PDF_NAME(Resources)));
            r.font = pdf_to_num(ctx, pdf_dict_getp(ctx, page, "Resources/Font/F1"));
            r.image = pdf_to_num(ctx, pdf_dict_getp(ctx, page, "Resources/XObject/Im1"));
            r.contents = pdf_to_num(ctx, pdf_dict_get(ctx, page, PDF_NAME(Contents)));
            s.pages.push_back(r);
        }
    });
    return s;
}

// What the writer itself makes of the file at garbage level 4 (no encryption).
void save_with_mupdf(const QString& in, const QString& out, int garbage, const QString& password = {})
{
    engine::Context ctx;
    engine::PdfDocPtr doc = engine::open_pdf_authenticated(ctx, in, password);
    const QByteArray file = engine::native_path(out);
    const char* cfile = file.constData();
    engine::guarded(ctx, [&] {
        pdf_write_options opts = pdf_default_write_options;
        opts.do_garbage = garbage;
        opts.do_compress = opts.do_compress_images = opts.do_compress_fonts = 1;
        opts.do_encrypt = PDF_ENCRYPT_NONE;
        pdf_save_document(ctx, doc.get(), cfile, &opts);
    });
}

// Our save of in, opened with password, to out.
void save_with_engine(const QString& in, const QString& out, const QString& password = {},
                      const engine::SaveSettings& settings = {})
{
    engine::Context ctx;
    engine::PdfDocPtr doc = engine::open_pdf_authenticated(ctx, in, password);
    engine::save_document(ctx, doc.get(), out, settings);
}

// The writer's level 4 applied again to its own output until nothing changes: it compares
// references by number, so a parent pair whose children it merged stays apart on one pass.
QString mupdf_level4_settled(const QString& in)
{
    QString current = in;
    int objects = -1;
    for (int pass = 0; pass < 8; ++pass) {
        const QString next = in + QString(".mupdf_pass%1.pdf").arg(pass);
        save_with_mupdf(current, next, 4);
        const int now = inspect(next).objects;
        current = next;
        if (now == objects)
            break;
        objects = now;
    }
    return current;
}

int distinct_pages(const Saved& s)
{
    std::set<int> nums;
    for (const PageRefs& r : s.pages)
        nums.insert(r.page);
    return int(nums.size());
}

void expect_same_rendering(const QString& a, const QString& b, const QString& password_b = {})
{
    auto da = PdfDocument::open(a);
    auto db = PdfDocument::open(b, password_b);
    QCOMPARE(db->page_count(), da->page_count());
    for (int i = 0; i < da->page_count(); ++i)
        QVERIFY2(da->render(i, 1.0) == db->render(i, 1.0), qPrintable(QString("pagina %1").arg(i + 1)));
}

int qpdf_check(const QString& path, const QString& password = {})
{
    int code = -1;
    QStringList args{"--check"};
    if (!password.isEmpty())
        args << "--password=" + password;
    run_program("qpdf", args << path, &code);
    return code;
}

} // namespace

class PdfSaveDedupe : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        make_duplicates_pdf(path("doppi.pdf"));
        save_with_mupdf(path("doppi.pdf"), path("mupdf4.pdf"), 4);
        // the same objects packed in object streams behind a cross-reference stream
        int code = -1;
        run_program("qpdf", {"--object-streams=generate", path("doppi.pdf"), path("doppi_objstm.pdf")}, &code);
        QCOMPARE(code, 0);
        run_program("qpdf", {"--empty", "--pages", path("doppi.pdf"), path("doppi.pdf"), "--",
                             path("doppi_due_volte.pdf")}, &code);
        QCOMPARE(code, 0);
        // an encrypted copy that keeps every duplicate: each object has its own key, so
        // identical streams differ on disk and only compare equal once decrypted
        {
            const QString locked = path("doppi_cifrato.pdf");
            engine::Context ctx;
            engine::PdfDocPtr doc = engine::open_pdf(ctx, path("doppi.pdf"));
            const QByteArray file = engine::native_path(locked);
            const char* cfile = file.constData();
            engine::guarded(ctx, [&] {
                pdf_write_options opts = pdf_default_write_options;
                opts.do_encrypt = PDF_ENCRYPT_AES_256;
                fz_strlcpy(opts.upwd_utf8, "segreta", sizeof opts.upwd_utf8);
                fz_strlcpy(opts.opwd_utf8, "padrone", sizeof opts.opwd_utf8);
                pdf_save_document(ctx, doc.get(), cfile, &opts);
            });
            QCOMPARE(inspect(locked, "segreta").objects, inspect(path("doppi.pdf")).objects);
        }
    }

    void merges_each_duplicate_once_and_keeps_pages_apart_data()
    {
        // cascade: whether some objects only become identical after their children merge
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("cascade");
        QTest::newRow("tabella classica") << "doppi.pdf" << true;
        QTest::newRow("flussi di oggetti") << "doppi_objstm.pdf" << true;
        // the same five pages twice, the copies sharing every object but their page
        // dictionary, where qpdf writes the resources directly
        QTest::newRow("unito con se stesso") << "doppi_due_volte.pdf" << false;
    }

    void merges_each_duplicate_once_and_keeps_pages_apart()
    {
        QFETCH(QString, input);
        QFETCH(bool, cascade);
        const QString in = path(input);
        const QString out = in + ".nostro.pdf";
        save_with_engine(in, out);
        const Saved s = inspect(out);
        const int n = int(s.pages.size());
        QCOMPARE(n % 5, 0);
        QVERIFY(n > 0);
        const auto& p = s.pages;
        for (int base = 0; base < n; base += 5) {
            QCOMPARE(p[base].font, p[0].font);
            QCOMPARE(p[base + 1].font, p[0].font);
            QCOMPARE(p[base + 2].font, p[0].font);
            QCOMPARE(p[base + 1].image, p[0].image);
            QVERIFY(p[base + 2].image != p[0].image); // one byte differs
            QCOMPARE(p[base + 2].image, p[2].image);
            if (p[0].resources != 0) { // qpdf's page copy makes them direct
                QCOMPARE(p[base + 1].resources, p[0].resources); // identical once fonts and images merged
                QVERIFY(p[base + 2].resources != p[0].resources);
            }
            QCOMPARE(p[base + 4].contents, p[3].contents);
        }
        QCOMPARE(distinct_pages(s), n); // identical page dictionaries are still separate pages
        QCOMPARE(qpdf_check(out), 0);

        // The writer's single pass misses the resources that only become identical after
        // their fonts and images merge; run to a standstill it also folds identical pages
        // into one page object listed several times in /Kids. Apart from the page objects we
        // end exactly where it does.
        save_with_mupdf(in, in + ".mupdf4.pdf", 4);
        const Saved once = inspect(in + ".mupdf4.pdf");
        const Saved settled = inspect(mupdf_level4_settled(in));
        qInfo("objects: ours %d (%d pages), writer's level 4 %d (%d), level 4 settled %d (%d)", s.objects, n,
              once.objects, distinct_pages(once), settled.objects, distinct_pages(settled));
        QCOMPARE(s.objects - n, settled.objects - distinct_pages(settled));
        if (cascade)
            QVERIFY(s.objects - n < once.objects - distinct_pages(once));
        else
            QCOMPARE(s.objects - n, once.objects - distinct_pages(once));
        expect_same_rendering(in + ".mupdf4.pdf", out);
    }

    void edits_in_memory_are_merged_too()
    {
        // what a tool does before it saves: a stream rewritten in memory (the near-duplicate
        // image given the common pixels) and a new object (another copy of the font, which
        // page 3 then also lists, so its resources stay apart from those of page 1)
        const QString out = path("modificato.pdf");
        {
            engine::Context ctx;
            engine::PdfDocPtr doc = engine::open_pdf(ctx, path("doppi.pdf"));
            engine::guarded(ctx, [&] {
                pdf_obj* page1 = pdf_lookup_page_obj(ctx, doc.get(), 0);
                pdf_obj* page3 = pdf_lookup_page_obj(ctx, doc.get(), 2);
                fz_buffer* pixels = pdf_load_stream(ctx, pdf_dict_getp(ctx, page1, "Resources/XObject/Im1"));
                pdf_update_stream(ctx, doc.get(), pdf_dict_getp(ctx, page3, "Resources/XObject/Im1"), pixels, 0);
                fz_drop_buffer(ctx, pixels);
                pdf_obj* font = pdf_add_object_drop(
                    ctx, doc.get(),
                    pdf_deep_copy_obj(ctx, pdf_resolve_indirect(ctx, pdf_dict_getp(ctx, page1, "Resources/Font/F1"))));
                pdf_dict_puts_drop(ctx, pdf_dict_getp(ctx, page3, "Resources/Font"), "F2", font);
            });
            engine::save_document(ctx, doc.get(), out);
        }
        const Saved s = inspect(out);
        QCOMPARE(s.pages[2].image, s.pages[0].image);
        QCOMPARE(qpdf_check(out), 0);
        {
            engine::Context ctx;
            engine::PdfDocPtr doc = engine::open_pdf(ctx, out);
            int f2 = 0;
            engine::guarded(ctx, [&] {
                pdf_obj* page3 = pdf_lookup_page_obj(ctx, doc.get(), 2);
                f2 = pdf_to_num(ctx, pdf_dict_getp(ctx, page3, "Resources/Font/F2"));
            });
            QCOMPARE(f2, s.pages[0].font);
        }
    }

    void encrypted_input_is_merged_and_saved_as_asked_data()
    {
        QTest::addColumn<bool>("encrypt");
        QTest::newRow("salvato in chiaro") << false;
        QTest::newRow("cifrato AES-256") << true;
    }

    void encrypted_input_is_merged_and_saved_as_asked()
    {
        QFETCH(bool, encrypt);
        const QString locked = path("doppi_cifrato.pdf");
        engine::SaveSettings settings;
        settings.encrypt_aes256 = encrypt;
        settings.user_password = "nuova";
        settings.owner_password = "nuova-padrone";
        settings.permissions = 564;
        const QString out = path(encrypt ? "ricifrato.pdf" : "in_chiaro.pdf");
        save_with_engine(locked, out, "segreta", settings);

        const QString password = encrypt ? "nuova" : "";
        const Saved s = inspect(out, password);
        QCOMPARE(s.pages[1].image, s.pages[0].image);
        QVERIFY(s.pages[2].image != s.pages[0].image);
        QCOMPARE(s.pages[1].resources, s.pages[0].resources);
        save_with_engine(path("doppi.pdf"), path("in_chiaro_da_chiaro.pdf"));
        QCOMPARE(s.objects, inspect(path("in_chiaro_da_chiaro.pdf")).objects);
        QCOMPARE(qpdf_check(out, password), 0);
        const QString shown = run_program("qpdf", {"--show-encryption", "--password=" + password, out});
        if (encrypt) {
            QVERIFY2(shown.contains("R = 6"), qPrintable(shown));
            QVERIFY_THROWS_EXCEPTION(PasswordRequired, PdfDocument::open(out));
        } else {
            QVERIFY2(shown.contains("File is not encrypted"), qPrintable(shown));
        }
        expect_same_rendering(path("mupdf4.pdf"), out, password);
    }
};

QTEST_MAIN(PdfSaveDedupe)
#include "test_pdf_save_dedupe.moc"
