// The invisible selectable text over each page, and Ctrl+C.
#include "support/fixtures.h"
#include "support/window_helpers.h"
#include "viewer/page_widget.h"
#include "viewer/pdf_viewer.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QtTest>

class TextLayer : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& n) const { return dir.filePath(n); }


private Q_SLOTS:
    void initTestCase()
    {
        FixturePage text = a4({"Prima riga", "   ", "Terza riga"});
        text.spans = {{"Tot"}, {"ale", true}};
        FixturePage image;
        image.image = true;
        make_pdf(path("testo.pdf"), {text, image});
    }

    void label_geometry()
    {
        // at 200 % the factor is 8/3: (72,100)-(144,112) pt -> 192, 266.67, 384, 298.67 px
        const double f = 8.0 / 3.0;
        QCOMPARE(text_label_geometry(72 * f, 100 * f, 144 * f, 112 * f), QRect(206, 280, 204, 38));
        // a single short word still gets at least 30 x 14
        QCOMPARE(text_label_geometry(10, 10, 15, 14).size(), QSize(30, 14));
        // sums are truncated toward zero before the comparison
        QCOMPARE(text_label_geometry(0.9, 0.9, 40.5, 20.2), QRect(14, 14, 51, 25));
    }

    void lines_runs_and_labels()
    {
        PDFViewer v;
        v.resize(900, 1200);
        v.show();
        load_and_wait(v, path("testo.pdf"));
        const PageLabel* page = v.page_labels[0];
        // the spaces-only line gives nothing; runs of one line join without a separator
        QCOMPARE(page->full_text, QString("Prima riga\nTerza riga\nTotale"));
        QCOMPARE(page->text_labels.size(), 3);
        QCOMPARE(page->text_labels[2]->text(), QString("Totale"));

        const std::vector<TextLine> lines = v._extract_text_lines(0);
        QCOMPARE(lines.size(), size_t(3));
        // the first line's box: baseline 72 pt below the top, Helvetica 12 pt, at 100 %
        const TextLine& first = lines[0];
        QVERIFY(first.x0 > 71 * 4.0 / 3 && first.x0 < 73 * 4.0 / 3);
        QVERIFY(first.y1 > 70 * 4.0 / 3 && first.y1 < 76 * 4.0 / 3);
        QCOMPARE(page->text_labels[0]->geometry(),
                 text_label_geometry(first.x0, first.y0, first.x1, first.y1));

        const QLabel* label = page->text_labels[0];
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        QCOMPARE(label->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(label->cursor().shape(), Qt::IBeamCursor);
        QVERIFY(label->styleSheet().contains("color: rgba(0,0,0,0)"));
        QVERIFY(label->styleSheet().contains("QLabel::selection { background:#2563eb; color:white; }"));
        QVERIFY(label->isVisible());
        // what shows: a selection is white on #2563eb, the rest of the label paints nothing
        page->text_labels[0]->setSelection(0, 5);
        const QImage shot = page->text_labels[0]->grab().toImage();
        QSet<QString> colours;
        bool clear_beyond = true;
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb px = shot.pixel(x, shot.height() / 2);
            if (qAlpha(px) > 0)
                colours << QColor(px).name();
            if (x >= shot.width() - 10)
                clear_beyond = clear_beyond && qAlpha(px) == 0;
        }
        QVERIFY2(colours.contains("#2563eb"), qPrintable(QStringList(colours.values()).join(' ')));
        QVERIFY(colours.contains("#ffffff"));
        QVERIFY(clear_beyond);
        // later lines lie on top of earlier ones
        const QObjectList kids = page->children();
        QVERIFY(kids.indexOf(page->text_labels[0]) < kids.indexOf(page->text_labels[1]));
    }

    void ctrl_c_copies_the_page_in_view_and_leaves_blank_pages_alone()
    {
        PDFViewer v;
        v.resize(900, 700);
        v.show();
        load_and_wait(v, path("testo.pdf"));
        // a click on the page outside its text lines gives the viewer the keyboard focus
        QApplication::setActiveWindow(&v);
        QVERIFY(QTest::qWaitForWindowActive(&v));
        v.page_labels[0]->text_labels[0]->setFocus();
        QVERIFY(v.page_labels[0]->text_labels[0]->hasFocus());
        QTest::mouseClick(v.page_labels[0], Qt::LeftButton, {}, QPoint(30, 400));
        QTRY_VERIFY(v.hasFocus());
        QClipboard* clip = QApplication::clipboard();
        clip->setText("prima");
        QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clip->text(), QString("Prima riga\nTerza riga\nTotale"));

        clip->setText("prima");
        QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(clip->text(), QString("Prima riga\nTerza riga\nTotale"));

        // an image-only page: nothing to copy, the clipboard keeps what it had
        v.goto_page(1);
        QTRY_COMPARE(v.current_visible_page_index(), 1);
        QTRY_VERIFY(v.page_labels[1]->has_pixels());
        QVERIFY(v.page_labels[1]->text_labels.isEmpty());
        QCOMPARE(v.page_labels[1]->full_text, QString());
        clip->setText("resta");
        QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clip->text(), QString("resta"));
        // a plain C is not a copy
        v.goto_page(0);
        QTest::keyClick(&v, Qt::Key_C);
        QCOMPARE(clip->text(), QString("resta"));
    }

    void page_text_without_labels_yet()
    {
        // pages far from the view have no labels, but their text is still there for Ctrl+C
        std::vector<FixturePage> pages;
        for (int i = 0; i < 40; ++i)
            pages.push_back(a4({QString("Riga della pagina %1").arg(i + 1)}));
        make_pdf(path("quaranta.pdf"), pages);
        PDFViewer v;
        v.resize(900, 700);
        v.show();
        load_and_wait(v, path("quaranta.pdf"));
        v.goto_page(30);
        // ask before the deferred render has run
        QCOMPARE(v.current_visible_page_index(), 30);
        QVERIFY(!v.page_labels[30]->has_pixels());
        QCOMPARE(v.current_page_text(), QString("Riga della pagina 31"));
    }
};

QTEST_MAIN(TextLayer)
#include "test_text_layer.moc"
