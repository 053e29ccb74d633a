// Zoom steps, fit to width, and the resize re-fit.
#include "app/main_window.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "viewer/pdf_viewer.h"
#include "viewer/zoom_math.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

// Checks the zoom arithmetic as plain functions, then the same numbers as the viewer and the main
// window produce them. The chain under test runs from the viewport width, less 72 px, to a factor
// in pixels per point, to a percentage in which 4/3 is 100 %, and on to the window's label. The
// shared PDFs are made once in initTestCase, and tests that need a window or viewer build their
// own. Layout and drawing happen in the event loop, so a test that compares exact fit numbers
// first waits for the pixels and then brings the viewport to a set width.
class Zoom : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& n) const { return dir.filePath(n); }

    static void wait_drawn(PDFViewer& v)
    {
        QTRY_VERIFY(!v.page_labels.isEmpty() && v.page_labels[0]->has_pixels());
    }
    // Resizes the viewer until its viewport is exactly width pixels wide.
    static void set_viewport_width(QWidget& outer, PDFViewer& v, int width)
    {
        // The outer widget grows by what the viewport lacks: with a viewport of 960 and a target
        // of 1000, by 40. A scroll bar may come or go at the new size and change the difference,
        // so the step repeats, at most five times, with events processed in between.
        for (int i = 0; i < 5 && v.viewport()->width() != width; ++i) {
            outer.resize(outer.width() + width - v.viewport()->width(), outer.height());
            QCoreApplication::processEvents();
        }
        QCOMPARE(v.viewport()->width(), width);
    }

private Q_SLOTS:
    void initTestCase()
    {
        make_numbered_pdf(path("a4.pdf"), 12);
        FixturePage narrow = a4({"x"});
        narrow.width = 500;
        make_pdf(path("500.pdf"), {narrow});
        // At 5 pt wide even the smallest available width, 300, asks for a factor of 60, so this
        // page reaches the upper clamp of 32.
        FixturePage tiny = a4({"x"});
        tiny.width = 5;
        make_pdf(path("stretto.pdf"), {tiny});
    }

    void rounding_and_clamps()
    {
        using namespace zoom_math;
        QCOMPARE(round_half_even(46.5), 46);
        QCOMPARE(round_half_even(47.5), 48);
        QCOMPARE(round_half_even(116.9), 117);
        QCOMPARE(clamp_percent(10), 25);
        QCOMPARE(clamp_percent(900), 800);
        QCOMPARE(available_width(1000), 928);
        // 371 - 72 is 299, one below the floor, so this is the last width that is still raised to
        // 300.
        QCOMPARE(available_width(371), 300);
        QCOMPARE(available_width(100), 300);
        QCOMPARE(fit_factor(928, 595), 928.0 / 595.0);
        QCOMPARE(percent_for_factor(928.0 / 595.0), 117);
        // 310 / 500 is 0.62 px per point, and over 4/3 that is 46.5 %: a tie, which goes to the
        // even 46. Rounding half up would give 47.
        QCOMPARE(percent_for_factor(fit_factor(310, 500)), 46);
        // two separate clamps: the factor may exceed what 800 % means, and 0.35 shows as 26 %
        QCOMPARE(fit_factor(928, 20), 32.0);
        QCOMPARE(percent_for_factor(32.0), 800);
        // 300 / 5000 is 0.06, raised to 0.35, which is 26.25 %. A fit therefore bottoms out at 26,
        // above the 25 that clamp_percent allows.
        QCOMPARE(percent_for_factor(fit_factor(300, 5000)), 26);
    }

    void zoom_sequences_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("plus from 100") << 100 << QList<int>{10} << QList<int>{110};
        // Each step starts from the clamped value: the second -10 leaves 25, and the +10 then
        // gives 35 at once instead of first making up for the lost steps.
        QTest::newRow("floor at 25") << 30 << QList<int>{-10, -10, 10} << QList<int>{25, 25, 35};
        QTest::newRow("ceiling at 800") << 800 << QList<int>{10, -10} << QList<int>{800, 790};
    }
    void zoom_sequences()
    {
        QFETCH(int, start);
        QFETCH(QList<int>, deltas);
        QFETCH(QList<int>, expected);
        FakePrompts p;
        MainWindow w;
        p.files.push_back(path("a4.pdf"));
        w.open_pdf();
        w.viewer->set_zoom_percent(start);
        for (int i = 0; i < deltas.size(); ++i) {
            w.zoom_by_percent(deltas[i]);
            QCOMPARE(w.viewer->zoom_percent, expected[i]);
            QCOMPARE(w.viewer->zoom, 4.0 / 3.0 * expected[i] / 100.0);
            QCOMPARE(w.zoom_label->text(), QString("%1%").arg(expected[i]));
        }
    }

    void fit_and_its_modes()
    {
        FakePrompts p;
        MainWindow w;
        w.show();
        p.files.push_back(path("a4.pdf"));
        w.open_pdf();
        wait_drawn(*w.viewer);
        set_viewport_width(w, *w.viewer, 1000);
        PDFViewer& v = *w.viewer;
        QVERIFY(!v.auto_fit_width);
        w.fit_width();
        QVERIFY(v.auto_fit_width);
        QCOMPARE(v._last_fit_available, 928);
        // 928 / 595.28 is about 1.559, or 116.9 %, shown as 117. The zoom itself keeps the
        // unrounded factor.
        QCOMPARE(v.zoom, 928.0 / v.doc->page_size(0).width());
        QCOMPARE(w.zoom_label->text(), QString("117%"));
        // "+" while fitting starts from 100 %
        w.zoom_by_percent(10);
        QVERIFY(!v.auto_fit_width);
        QCOMPARE(w.zoom_label->text(), QString("110%"));
        // "⛶ Adatta" switches between fitting and 100 %
        w.fit_width();
        QCOMPARE(w.zoom_label->text(), QString("117%"));
        w.fit_width();
        QVERIFY(!v.auto_fit_width);
        QCOMPARE(w.zoom_label->text(), QString("100%"));
        // fit on, then a load: mode off, zoom kept
        w.fit_width();
        w.refresh();
        QVERIFY(!v.auto_fit_width);
        QCOMPARE(v.zoom_percent, 117);
    }

    void fit_numbers_on_odd_pages()
    {
        // As a child of holder the viewer can be resized directly, without a window manager having
        // a say in its width.
        QWidget holder;
        PDFViewer v(&holder);
        holder.resize(500, 600);
        v.resize(500, 600);
        holder.show();
        v.load_pdf(path("500.pdf"));
        wait_drawn(v);
        set_viewport_width(v, v, 382);
        v.fit_width_to_view(true);
        QCOMPARE(v._last_fit_available, 310);
        QCOMPARE(v.zoom_percent, 46);

        set_viewport_width(v, v, 250);
        // 250 - 72 is 178, raised to 300. The page is drawn 300 px wide and its label adds a
        // margin of 14 on each side, so 328 px stand in a view of 250.
        v.fit_width_to_view(true);
        QCOMPARE(v._last_fit_available, 300); // the page is then wider than the view
        QVERIFY(v.page_labels[0]->width() > v.viewport()->width());

        v.load_pdf(path("stretto.pdf"));
        wait_drawn(v);
        // Loading switched fitting off, so it is asked for again. 300 / 5 is 60, cut to 32; that
        // would be 2400 %, cut separately to 800.
        v.fit_width_to_view(true);
        QCOMPARE(v.zoom, 32.0);
        QCOMPARE(v.zoom_percent, 800);
    }

    void resize_refits_only_past_30_pixels()
    {
        FakePrompts p;
        MainWindow w;
        w.show();
        p.files.push_back(path("a4.pdf"));
        w.open_pdf();
        wait_drawn(*w.viewer);
        set_viewport_width(w, *w.viewer, 1000);
        w.fit_width();
        QCOMPARE(w.zoom_label->text(), QString("117%"));
        set_viewport_width(w, *w.viewer, 1030);
        // 1030 makes 958 available, exactly 30 more than at the last fit, which is still within
        // the limit. The wait gives a delayed re-fit time to run before the test states that none
        // came.
        QTest::qWait(200);
        QCOMPARE(w.viewer->_last_fit_available, 928);
        QCOMPARE(w.zoom_label->text(), QString("117%"));
        set_viewport_width(w, *w.viewer, 1100);
        QTRY_COMPARE(w.viewer->_last_fit_available, 1028);
        // 1028 is 100 past the last fit. 1028 / 595.28 is about 1.727, or 129.5 %, so the label
        // ends at 130%.
        QTRY_COMPARE(w.zoom_label->text(), QString("%1%").arg(zoom_math::percent_for_factor(1028 / 595.28)));
        // with fitting off, resizing changes nothing
        w.reset_zoom_100();
        set_viewport_width(w, *w.viewer, 900);
        QTest::qWait(200);
        QCOMPARE(w.zoom_label->text(), QString("100%"));
    }

    void zoom_keeps_the_relative_place()
    {
        PDFViewer v;
        v.resize(900, 700);
        v.show();
        v.load_pdf(path("a4.pdf"));
        wait_drawn(v);
        QScrollBar* bar = v.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const double ratio = double(bar->value()) / bar->maximum();
        v.set_zoom_percent(150);
        QTRY_VERIFY(qAbs(double(bar->value()) / bar->maximum() - ratio) < 0.001);
        // Halfway down a column of 12 equal pages lies the gap between indexes 5 and 6, so either
        // may count as the page in view.
        QVERIFY(v.current_visible_page_index() >= 5 && v.current_visible_page_index() <= 6);
    }

    void nothing_without_a_document()
    {
        FakePrompts p;
        MainWindow w;
        w.zoom_by_percent(10);
        w.reset_zoom_100();
        w.fit_width();
        QCOMPARE(w.viewer->zoom_percent, 100);
        QCOMPARE(w.zoom_label->text(), QString("100%"));
        QVERIFY(w.viewer->auto_fit_width); // untouched since construction
        // after a failed load as well
        write_bytes(path("rotto.pdf"), "no");
        // The file exists but is no PDF, so the failed load must leave the zoom actions as inert
        // as they were before any load.
        p.files.push_back(path("rotto.pdf"));
        w.open_pdf();
        w.zoom_by_percent(10);
        w.fit_width();
        QCOMPARE(w.viewer->zoom_percent, 100);
    }
};

QTEST_MAIN(Zoom)
#include "test_zoom.moc"
