// The text watermark: where poppler finds it on plain and rotated pages, its opacity as
// rendered, the dialog, and the window's flow.
#include "app/main_window.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/page_tool_fixtures.h"
#include "support/raw_pdf.h"
#include "watermark/watermark.h"
#include "watermark/watermark_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Helvetica's descender as poppler measures word boxes: the box ends this far below the
// baseline, in units of the font size.
constexpr double DESCENT = 0.207;

// Gives the first box on the zero-based page whose whole text equals text, or null when there is
// none. The pointer refers into words, so the caller must keep that vector alive and unchanged
// while using it.
const WordBox* find_word(const std::vector<WordBox>& words, int page, const QString& text)
{
    for (const WordBox& w : words)
        if (w.page == page && w.text == text)
            return &w;
    return nullptr;
}

} // namespace

// Stamps PDFs with apply_watermark and measures the result with outside programs, so position,
// colour and file structure are judged independently of the code that wrote them. initTestCase
// makes the input files once; the tests share the temporary directory and write their results
// there under names of their own. The last tests drive the same tool through its dialog and the
// main window, where scripted prompts stand in for the user.
class WatermarkTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // Turned pages whose MediaBox does not start at 0,0 expose a mark placed without undoing
        // both the rotation and the origin. One is turned by 90 with a positive origin, the other
        // by 270 with a negative x.
        FixturePage rotated = a4({"Ruotata"});
        rotated.rotate = 90;
        rotated.origin_x = 100;
        rotated.origin_y = 200;
        FixturePage shifted = letter({"Lettera"});
        shifted.rotate = 270;
        shifted.origin_x = -50;
        shifted.origin_y = 30;
        make_pdf(path("misti.pdf"), {a4({"Normale"}), rotated, shifted});
        make_numbered_pdf(path("tre.pdf"), 3);
        make_numbered_pdf(path("protetto.pdf"), 2, "segreta");
        // With no text of its own, every coloured pixel of this page comes from the watermark,
        // which the opacity test relies on.
        make_pdf(path("bianca.pdf"), {a4()});
    }

    // Baseline start at (W/2 - 140, H * f) in the displayed page, on every page whatever its
    // /Rotate and MediaBox origin.
    void position_on_plain_and_rotated_pages_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<double>("fraction");
        QTest::newRow("Centro") << "Centro" << 0.5;
        QTest::newRow("Alto") << "Alto" << 0.18;
        QTest::newRow("Basso") << "Basso" << 0.82;
    }
    void position_on_plain_and_rotated_pages()
    {
        QFETCH(QString, position);
        QFETCH(double, fraction);
        WatermarkOptions o;
        o.text = "Bozza";
        o.size = 40;
        // Only level text ties the word box to the start point: its left edge is then the start,
        // and its bottom lies one descender below the baseline.
        o.angle = 0;
        // The result is dereferenced unchecked, so each data row must use a label the function
        // knows. These are the three the dialog offers.
        o.position = *watermark_position_from_label(position);
        const QString out = path("pos_" + position + ".pdf");
        apply_watermark(path("misti.pdf"), out, o);

        const std::vector<WordBox> words = poppler_words(out);
        // displayed sizes: A4, A4 turned, Letter turned
        const double sizes[3][2] = {{595.28, 841.89}, {841.89, 595.28}, {792, 612}};
        for (int page = 0; page < 3; ++page) {
            const WordBox* w = find_word(words, page, "Bozza");
            QVERIFY2(w, qPrintable(QString("page %1").arg(page)));
            const double W = sizes[page][0], H = sizes[page][1];
            QVERIFY2(std::abs(w->x0 - (W / 2 - 140)) < 0.5, qPrintable(QString::number(w->x0)));
            // Boxes are measured downwards from the top of the displayed page. The descender of 40
            // pt text is 0.207 * 40 = 8.28, so for "Alto" on A4 a box ending near 159.8 means a
            // baseline near 151.5, which is 841.89 * 0.18.
            const double baseline = w->y1 - DESCENT * o.size;
            QVERIFY2(std::abs(baseline - H * fraction) < 1.0, qPrintable(QString::number(baseline)));
        }
        // the A4 figures: x 157.5, baselines 151.6 / 421 / 690.4
        const WordBox* a4_word = find_word(words, 0, "Bozza");
        QVERIFY(std::abs(a4_word->x0 - 157.5) < 0.5);
        const double expected = position == "Alto" ? 151.6 : position == "Centro" ? 421 : 690.4;
        QVERIFY(std::abs(a4_word->y1 - DESCENT * o.size - expected) < 1.0);
        // the page's own text is still where it was
        QVERIFY(find_word(words, 0, "Normale"));
        QVERIFY(find_word(words, 1, "Ruotata"));
    }

    // Pages found through a nested tree, inheriting /Rotate, MediaBox and Resources, one of
    // them leaving a "cm" in force at the end of its content
    void nested_tree_inherited_attributes_and_open_cm()
    {
        // A "cm" left in force would also move whatever is drawn after it, so the mark lands in
        // place only if it is shielded from the page's own graphics state. The inherited /Rotate
        // and MediaBox show in the expected sizes, where the first and last pages are landscape.
        make_nested_tree_pdf(path("albero.pdf"));
        WatermarkOptions o;
        o.text = "Bozza";
        o.size = 40;
        o.angle = 0;
        o.position = WatermarkPosition::Basso;
        apply_watermark(path("albero.pdf"), path("albero_f.pdf"), o);
        // Finding the words is not enough, since a reader may repair a damaged file silently; qpdf
        // checks the structure itself.
        QVERIFY(run_program("qpdf", {"--check", path("albero_f.pdf")}).contains("No syntax or stream encoding errors"));
        const std::vector<WordBox> words = poppler_words(path("albero_f.pdf"));
        const double sizes[3][2] = {{841.89, 595.28}, {595.28, 841.89}, {841.89, 595.28}};
        for (int page = 0; page < 3; ++page) {
            const WordBox* w = find_word(words, page, "Bozza");
            QVERIFY2(w, qPrintable(QString("page %1").arg(page)));
            QVERIFY2(std::abs(w->x0 - (sizes[page][0] / 2 - 140)) < 0.5, qPrintable(QString::number(w->x0)));
            QVERIFY(std::abs(w->y1 - DESCENT * o.size - sizes[page][1] * 0.82) < 1.0);
        }
        QVERIFY(find_word(words, 0, "Uno") && find_word(words, 1, "Due") && find_word(words, 2, "Tre"));
    }

    // A CropBox smaller than the MediaBox is the page as shown: W, H and the origin are the
    // crop's, on a plain and on a turned page.
    void position_follows_the_crop_box()
    {
        RawPdf raw;
        // Catalog and page tree are added empty to obtain their object numbers, because the pages
        // must name their parent and the parent must list its pages. Both are filled in with set()
        // before the file is written.
        const int catalog = raw.add("");
        const int pages = raw.add("");
        const int content = raw.add_stream("", "");
        // The crop is 400 wide and 600 high, with its corner away from that of the MediaBox. Using
        // the MediaBox by mistake would shift the start: 612 / 2 - 140 is 166, while the crop
        // gives 400 / 2 - 140 = 60.
        const std::string boxes = " /MediaBox [0 0 612 792] /CropBox [100 50 500 650] /Contents " + RawPdf::ref(content);
        const int plain = raw.add("<< /Type /Page /Parent " + RawPdf::ref(pages) + boxes + " >>");
        const int turned = raw.add("<< /Type /Page /Parent " + RawPdf::ref(pages) + boxes + " /Rotate 90 >>");
        raw.set(catalog, "<< /Type /Catalog /Pages " + RawPdf::ref(pages) + " >>");
        raw.set(pages, "<< /Type /Pages /Kids [" + RawPdf::ref(plain) + " " + RawPdf::ref(turned) + "] /Count 2 >>");
        raw.write(path("ritagliata.pdf"));

        WatermarkOptions o;
        o.text = "Bozza";
        o.size = 40;
        o.angle = 0;
        o.position = WatermarkPosition::Basso;
        apply_watermark(path("ritagliata.pdf"), path("ritagliata_f.pdf"), o);
        const std::vector<WordBox> words = poppler_words(path("ritagliata_f.pdf"), true);
        // The turned page swaps the sides, so its mark starts at 600 / 2 - 140 = 160 with the
        // baseline at 400 * 0.82 = 328; on the plain page it is 60 and 492.
        const double sizes[2][2] = {{400, 600}, {600, 400}};
        for (int page = 0; page < 2; ++page) {
            const WordBox* w = find_word(words, page, "Bozza");
            QVERIFY2(w, qPrintable(QString("page %1").arg(page)));
            QVERIFY2(std::abs(w->x0 - (sizes[page][0] / 2 - 140)) < 0.5, qPrintable(QString::number(w->x0)));
            const double baseline = w->y1 - DESCENT * o.size;
            QVERIFY2(std::abs(baseline - sizes[page][1] * 0.82) < 1.0, qPrintable(QString::number(baseline)));
        }
    }

    // "Angolo" turns the text counter-clockwise about the baseline start: at 90 it rises
    // straight up from the start point, its glyphs to the left of it.
    void angle_turns_counter_clockwise_about_the_start()
    {
        WatermarkOptions o;
        o.text = "Verticale";
        o.size = 30;
        o.angle = 90;
        o.position = WatermarkPosition::Centro;
        const QString out = path("angolo.pdf");
        apply_watermark(path("misti.pdf"), out, o);
        const std::vector<WordBox> words = poppler_words(out);
        const double sizes[2][2] = {{595.28, 841.89}, {841.89, 595.28}};
        for (int page = 0; page < 2; ++page) {
            const WordBox* w = find_word(words, page, "Verticale");
            QVERIFY(w);
            const double x = sizes[page][0] / 2 - 140, y = sizes[page][1] / 2;
            // At 90 the text starts at the bottom of its box, so y1 is the start point itself,
            // with no descender to take off. On the A4 page that is about 420.9, with x at 157.6.
            // A clockwise turn would put the start at the top of the box and fail here.
            QVERIFY2(std::abs(w->y1 - y) < 1.0, qPrintable(QString::number(w->y1)));
            QVERIFY(w->y0 < y - 100);                   // the text runs upwards
            // The descenders now lie to the right of the baseline, so the box may pass x by 0.207
            // * 30 = 6.2, plus 1 for tolerance.
            QVERIFY(w->x1 < x + DESCENT * o.size + 1);  // glyph tops point left
            QVERIFY(w->x0 < x - 15);
        }
    }

    void opacity_is_the_fill_alpha_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::newRow("5") << 5;
        QTest::newRow("18") << 18;
        QTest::newRow("70") << 70;
    }
    void opacity_is_the_fill_alpha()
    {
        QFETCH(int, opacity);
        WatermarkOptions o;
        o.text = "MMMM";
        // Letters this large have strokes several pixels wide at 72 dpi, so some pixels are
        // covered completely. Smaller text could leave only blended edge pixels, which look paler
        // than the real alpha.
        o.size = 120;
        o.opacity = opacity;
        o.angle = 0;
        const QString out = path(QString("opacita_%1.pdf").arg(opacity));
        apply_watermark(path("bianca.pdf"), out, o);
        const QImage img = poppler_render(out, 0, 72);
        QVERIFY(!img.isNull());
        // the most covered pixel: red (0.85, 0.05, 0.05) over white with alpha a
        int best_green = 255, red_there = 255;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                // Green falls much further than red under this colour, so its minimum marks the
                // best covered pixel. Red is taken from that same pixel to make the two values
                // comparable.
                if (qGreen(c) < best_green) {
                    best_green = qGreen(c);
                    red_there = qRed(c);
                }
            }
        const double a = opacity / 100.0;
        // 0.95 and 0.15 are what the colour's green 0.05 and red 0.85 lack to white. At 18 % green
        // should be 255 * (1 - 0.171) = 211.4 and red 255 * (1 - 0.027) = 248.1; the 3 levels of
        // slack cover rounding.
        QVERIFY2(std::abs(best_green - 255 * (1 - 0.95 * a)) <= 3, qPrintable(QString::number(best_green)));
        QVERIFY2(std::abs(red_there - 255 * (1 - 0.15 * a)) <= 3, qPrintable(QString::number(red_there)));
    }

    void empty_text_long_text_and_two_layers()
    {
        WatermarkOptions o;
        o.text = "";
        // Empty text is no error: an output file is still written, with all three pages.
        apply_watermark(path("tre.pdf"), path("vuoto.pdf"), o);
        QCOMPARE(run_program("pdfinfo", {path("vuoto.pdf")}).contains(QRegularExpression("Pages:\\s+3")), true);

        // a long text is not wrapped: it runs past the right edge as one line
        o.text = QString::fromUtf8("Perché è così lunga questa riga").repeated(3);
        o.angle = 0;
        o.size = 60;
        apply_watermark(path("tre.pdf"), path("lunga.pdf"), o);
        const QString text = run_program("pdftotext", {"-f", "1", "-l", "1", path("lunga.pdf"), "-"});
        // The phrase must come out unbroken and with its accents, so this covers the text encoding
        // as well as the missing wrap.
        QVERIFY(text.contains(QString::fromUtf8("Perché è così")));

        // a second application adds a second layer with its own opacity
        WatermarkOptions first, second;
        first.text = "Primo";
        first.angle = 0;
        second.text = "Secondo";
        second.angle = 0;
        second.opacity = 70;
        // The second mark goes elsewhere on the page, so the two words do not overlap and poppler
        // can report each by itself.
        second.position = WatermarkPosition::Basso;
        apply_watermark(path("tre.pdf"), path("uno_strato.pdf"), first);
        // The input is the first run's output, so a file that already carries a mark must take
        // another without losing the first one.
        apply_watermark(path("uno_strato.pdf"), path("due_strati.pdf"), second);
        const std::vector<WordBox> words = poppler_words(path("due_strati.pdf"));
        for (int page = 0; page < 3; ++page) {
            QVERIFY(find_word(words, page, "Primo"));
            QVERIFY(find_word(words, page, "Secondo"));
        }
        QCOMPARE(run_program("qpdf", {"--check", path("due_strati.pdf")}).contains("No syntax or stream encoding errors"),
                 true);
    }

    void protected_input_fails_without_password_and_works_with_it()
    {
        WatermarkOptions o;
        o.angle = 0;
        QVERIFY_THROWS_EXCEPTION(std::exception, apply_watermark(path("protetto.pdf"), path("x.pdf"), o));
        // A failed run must not leave a partial or empty output behind. x.pdf is used nowhere else
        // in this class, so its absence is down to this call.
        QVERIFY(!QFileInfo::exists(path("x.pdf")));
        apply_watermark(path("protetto.pdf"), path("x.pdf"), o, "segreta");
        // The options still hold their default text, which is what is searched for. pdftotext gets
        // no password here, so the marked output has to open without one.
        QVERIFY(run_program("pdftotext", {path("x.pdf"), "-"}).contains("Tarvelo"));
    }

    void dialog_defaults_and_linked_size()
    {
        WatermarkDialog d;
        QCOMPARE(d.windowTitle(), QString("Filigrana testo"));
        QCOMPARE(d.text->text(), QString("Tarvelo"));
        QCOMPARE(d.size->value(), 48);
        QCOMPARE(d.size_slider_live->value(), 48);
        QCOMPARE(d.size->minimum(), 8);
        QCOMPARE(d.size->maximum(), 120);
        QCOMPARE(d.size_slider_live->minimum(), 8);
        QCOMPARE(d.size_slider_live->maximum(), 120);
        QVERIFY(d.size_slider_live->minimumWidth() >= 220);
        QCOMPARE(d.opacity->value(), 18);
        QCOMPARE(d.opacity->minimum(), 5);
        QCOMPARE(d.opacity->maximum(), 70);
        QCOMPARE(d.angle->value(), 35);
        QCOMPARE(d.angle->minimum(), -90);
        QCOMPARE(d.angle->maximum(), 90);
        QCOMPARE(d.position->count(), 3);
        QCOMPARE(d.position->itemText(0), QString("Centro"));
        QCOMPARE(d.position->itemText(1), QString("Alto"));
        QCOMPARE(d.position->itemText(2), QString("Basso"));
        QCOMPARE(d.position->currentText(), QString("Centro"));

        // The spin box and the slider are tried in both directions, because a link made one way
        // only would pass half of this. The slider's 9 is the last value set, and options() has to
        // return it below.
        d.size->setValue(100);
        QCOMPARE(d.size_slider_live->value(), 100);
        d.size_slider_live->setValue(9);
        QCOMPARE(d.size->value(), 9);

        d.text->setText("Copia");
        d.opacity->setValue(70);
        d.angle->setValue(-20);
        d.position->setCurrentIndex(2);
        const WatermarkOptions o = d.options();
        QCOMPARE(o.text, QString("Copia"));
        QCOMPARE(o.size, 9);
        QCOMPARE(o.opacity, 70);
        QCOMPARE(o.angle, -20);
        QVERIFY(o.position == WatermarkPosition::Basso);

        // built afresh: a new dialog starts from the defaults again
        WatermarkDialog again;
        QCOMPARE(again.text->text(), QString("Tarvelo"));
        QCOMPARE(again.size->value(), 48);
        // The picture is saved only when this variable names a directory; an ordinary run writes
        // nothing.
        if (qEnvironmentVariableIsSet("FOLIVEX_GRAB_DIR"))
            again.grab().save(QDir(qEnvironmentVariable("FOLIVEX_GRAB_DIR")).filePath("watermark_dialog.png"));
    }

    void window_flow()
    {
        // Answers are queued in p before the call that opens the prompt, and each dialog entry is
        // a function that receives the open dialog and returns its result code. Being declared
        // before the window, p also outlives it.
        FakePrompts p;
        MainWindow w;
        w.watermark_pdf();
        QCOMPARE(p.last()->title, QString("PDF richiesto"));

        p.files.push_back(path("tre.pdf"));
        w.open_pdf();
        // The hash taken now lets the test show later that the tool wrote to a working copy and
        // left the user's file alone.
        const QByteArray opened = sha256_of(path("tre.pdf"));

        // cancel: nothing written, nothing changed
        p.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
        w.watermark_pdf();
        QVERIFY(QDir(w.work.temp_dir_path()).entryList(QDir::Files).isEmpty());
        QVERIFY(!w.work.dirty);

        p.dialogs.push_back([](QDialog& d) {
            // The cast is unchecked and holds because the prompt answered here is the one
            // watermark_pdf opens. If the tool showed another dialog first, this entry would have
            // to change with it.
            auto& dlg = static_cast<WatermarkDialog&>(d);
            dlg.text->setText("Riservato");
            dlg.angle->setValue(0);
            return int(QDialog::Accepted);
        });
        w.watermark_pdf();
        // The working copy's name carries 32 hexadecimal digits that the test cannot know, so the
        // line is matched by pattern, anchored at both ends. fromUtf8 keeps the dashes intact.
        const QRegularExpression re(QString::fromUtf8(
            "^Aperto: work_watermark_[0-9a-f]{32}\\.pdf — 3 pagine — modificato$"));
        QVERIFY2(re.match(w.status->text()).hasMatch(), qPrintable(w.status->text()));
        QVERIFY(w.work.dirty);
        // Kept as a copy, because the second run changes current_pdf and the two paths are
        // compared afterwards.
        const QString first = *w.work.current_pdf;
        // Four words on each of three pages plus one mark per page make 15; a mark missing from a
        // page or stamped twice would change the count.
        QCOMPARE(poppler_words(first).size(), size_t(3 * 4 + 3)); // "Pagina di prova N" + mark
        QCOMPARE(sha256_of(path("tre.pdf")), opened);

        // applied twice: a second working copy, the first one kept
        p.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
        w.watermark_pdf();
        QVERIFY(*w.work.current_pdf != first);
        QVERIFY(QFileInfo::exists(first));
        QVERIFY(p.unexpected.isEmpty());
        QCOMPARE(p.count("critical"), 0);
    }

    void protected_working_copy_ends_in_the_error_box()
    {
        FakePrompts p;
        MainWindow w;
        p.files.push_back(path("protetto.pdf"));
        // This answers the password question during opening, so the document is open and its
        // password stored before the tool runs.
        p.texts.push_back(QString("segreta"));
        w.open_pdf();
        QCOMPARE(w.work.current_pdf_password, std::optional<QString>("segreta"));
        const QString status = w.status->text();
        p.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
        w.watermark_pdf();
        QCOMPARE(p.last()->kind, QString("critical"));
        QCOMPARE(p.last()->title, QString("Errore filigrana"));
        QVERIFY(p.last()->text.startsWith("Errore filigrana\n\nDettagli: "));
        QVERIFY(p.last()->text.contains("password"));
        // After the error the window must be as it was: same file, not marked as modified, same
        // status line. The last check also lists hidden files, so a leftover temporary file with a
        // dotted name would be noticed.
        QCOMPARE(w.work.current_pdf, std::optional<QString>(path("protetto.pdf")));
        QVERIFY(!w.work.dirty);
        QCOMPARE(w.status->text(), status);
        QVERIFY(QDir(w.work.temp_dir_path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_MAIN(WatermarkTest)
#include "test_watermark.moc"
