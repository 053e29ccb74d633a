// The page column: sizes, page in view, goto_page, lazy pixels, and the link with the page list.
#include "app/main_window.h"
#include "support/fake_prompts.h"
#include "support/fixtures.h"
#include "support/window_helpers.h"
#include "viewer/pdf_viewer.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

class ViewerPages : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& n) const { return dir.filePath(n); }


private Q_SLOTS:
    void initTestCase()
    {
        make_numbered_pdf(path("a4.pdf"), 3);
        make_numbered_pdf(path("lungo.pdf"), 200);
        make_pdf(path("misto.pdf"), {letter({"Letter"}), [] { FixturePage p = a4({"Ruotata"}); p.rotate = 90; return p; }()});
    }

    void a4_at_100_percent_is_794_by_1123()
    {
        PDFViewer v;
        v.resize(900, 700);
        v.show();
        load_and_wait(v, path("a4.pdf"));
        QCOMPARE(v.zoom_percent, 100);
        QCOMPARE(v.zoom, 4.0 / 3.0);
        PageLabel* p = v.page_labels[0];
        QVERIFY(qAbs(p->bg->width() - 794) <= 1);
        QVERIFY(qAbs(p->bg->height() - 1123) <= 1);
        QCOMPARE(p->size(), p->bg->size() + QSize(28, 28));
        QCOMPARE(p->bg->pos(), QPoint(14, 14));
        QCOMPARE(p->bg->pixmap().size(), p->bg->size());
        QVERIFY(!v.auto_fit_width); // every load switches fitting off
    }

    void rotated_and_letter_pages_get_their_own_sizes()
    {
        PDFViewer v;
        v.resize(900, 700);
        v.show();
        load_and_wait(v, path("misto.pdf"));
        QCOMPARE(v.page_labels[0]->bg->size(), QSize(816, 1056));
        QTRY_VERIFY(v.page_labels[1]->has_pixels());
        // /Rotate 90 turns A4 into landscape
        QVERIFY(qAbs(v.page_labels[1]->bg->width() - 1123) <= 1);
        QVERIFY(qAbs(v.page_labels[1]->bg->height() - 794) <= 1);
        QCOMPARE(v.page_labels[1]->bg->pixmap().size(), v.page_labels[1]->bg->size());
    }

    void far_pages_get_their_own_size_soon_after_the_first_screen()
    {
        // the first screen is drawn with the first page's size for all; the real sizes of
        // pages far away are settled right after
        std::vector<FixturePage> pages{a4({"A4"})};
        for (int i = 0; i < 30; ++i)
            pages.push_back(i % 2 ? letter() : [] { FixturePage p = a4(); p.rotate = 90; return p; }());
        make_pdf(path("varie.pdf"), pages);
        PDFViewer v;
        v.resize(900, 700);
        v.show();
        load_and_wait(v, path("varie.pdf"));
        QTRY_COMPARE(v.page_labels.size(), 31);
        QTRY_COMPARE(v.page_labels[20]->size(), QSize(816, 1056) + QSize(28, 28));
        QCOMPARE(v.page_labels[21]->size(), QSize(1123, 794) + QSize(28, 28));
        QVERIFY(!v.page_labels[20]->has_pixels());
        // positions follow the real sizes: each page starts below the previous one
        for (int i = 1; i < v.page_labels.size(); ++i)
            QVERIFY(v.page_labels[i]->y() > v.page_labels[i - 1]->y() + v.page_labels[i - 1]->height());
        v.goto_page(25);
        QCOMPARE(v.current_visible_page_index(), 25);
    }

    void goto_page_reaches_pages_whose_widgets_are_still_to_come()
    {
        PDFViewer v;
        v.resize(900, 700);
        v.show();
        v.load_pdf(path("lungo.pdf"));
        v.render_pages(); // the first screen, as the deferred render would draw it
        QVERIFY(v.page_labels.size() < 200);
        QVERIFY(v.page_labels[0]->has_pixels());
        v.goto_page(150);
        QCOMPARE(v.page_labels.size(), 200);
        QCOMPARE(v.verticalScrollBar()->value(), v.page_labels[150]->y());
        QCOMPARE(v.current_visible_page_index(), 150);
    }

    void page_in_view_in_the_gap_prefers_the_nearer_then_the_earlier()
    {
        PDFViewer v;
        v.resize(900, 600);
        v.show();
        load_and_wait(v, path("a4.pdf"));
        int vh = v.viewport()->height();
        if (vh % 2) {
            v.resize(900, 601);
            QTRY_VERIFY(v.viewport()->height() % 2 == 0);
            vh = v.viewport()->height();
        }
        const PageLabel* first = v.page_labels[0];
        const PageLabel* second = v.page_labels[1];
        const int gap_top = first->y() + first->height();
        const int gap = second->y() - gap_top;
        QVERIFY2(gap >= 2 && gap % 2 == 0, qPrintable(QString::number(gap)));
        const int middle = gap_top + gap / 2; // as far from both pages' middles
        v.verticalScrollBar()->setValue(middle - vh / 2);
        QCOMPARE(v.current_visible_page_index(), 0);
        v.verticalScrollBar()->setValue(middle + 1 - vh / 2);
        QCOMPARE(v.current_visible_page_index(), 1);
        v.verticalScrollBar()->setValue(second->y() + 10 - vh / 2);
        QCOMPARE(v.current_visible_page_index(), 1);
    }

    void goto_page_bounds()
    {
        PDFViewer v;
        v.resize(900, 600);
        v.show();
        load_and_wait(v, path("a4.pdf"));
        v.goto_page(2);
        QCOMPARE(v.verticalScrollBar()->value(),
                 qMin(v.page_labels[2]->y(), v.verticalScrollBar()->maximum()));
        v.goto_page(1);
        const int at_one = v.verticalScrollBar()->value();
        QCOMPARE(at_one, v.page_labels[1]->y());
        v.goto_page(3);
        v.goto_page(-1);
        QCOMPARE(v.verticalScrollBar()->value(), at_one);
    }

    void failed_load_leaves_no_document_but_the_old_pages()
    {
        PDFViewer v;
        load_and_wait(v, path("a4.pdf"));
        write_bytes(path("rotto.pdf"), "non un pdf");
        QVERIFY_THROWS_EXCEPTION(std::exception, v.load_pdf(path("rotto.pdf")));
        QCOMPARE(v.page_count(), 0);
        QCOMPARE(v.page_labels.size(), 3);
        QVERIFY_THROWS_EXCEPTION(PasswordRequired, [&] {
            make_numbered_pdf(path("chiuso.pdf"), 1, "pw");
            v.load_pdf(path("chiuso.pdf"));
        }());
        QCOMPARE(v.page_count(), 0);
        v.load_pdf(path("chiuso.pdf"), "pw");
        QCOMPARE(v.page_count(), 1);
    }

    void pixels_only_near_the_view_within_budget()
    {
        PDFViewer v;
        v.resize(900, 700);
        v.show();
        v.load_pdf(path("lungo.pdf"));
        QTRY_VERIFY(!v.page_labels.isEmpty() && v.page_labels[0]->has_pixels());
        // the scroll range covers every page from the first screen on; the widgets of the
        // pages beyond the first screens follow on the next pass of the event loop
        QVERIFY(v.verticalScrollBar()->maximum() > 199 * 1123);
        QTRY_COMPARE(v.page_labels.size(), 200);
        auto with_pixels = [&] {
            QList<int> held;
            for (const PageLabel* p : v.page_labels)
                if (p->has_pixels())
                    held << p->page_index;
            return held;
        };
        QList<int> held = with_pixels();
        QVERIFY2(held.size() <= 6 && held.contains(0), qPrintable(QString::number(held.size())));
        // every page is laid out at its full size even without pixels
        QCOMPARE(v.page_labels[150]->size(), v.page_labels[0]->size());
        QVERIFY(v.verticalScrollBar()->maximum() > 199 * 1123);

        v.goto_page(150);
        QTRY_VERIFY(v.page_labels[150]->has_pixels());
        held = with_pixels();
        QVERIFY(!held.contains(0));
        QVERIFY(held.size() <= 10);
        QCOMPARE(v.current_visible_page_index(), 150);
        // the focus was on a text label of page 0, now hidden: the view must not jump
        QCOMPARE(v.verticalScrollBar()->value(), v.page_labels[150]->y());

        v.pixel_budget = 1; // only what is on screen may stay
        v.verticalScrollBar()->setValue(v.verticalScrollBar()->value() + 5);
        QTRY_VERIFY(with_pixels().size() <= 2);
        QVERIFY(v.page_labels[150]->has_pixels());
    }

    void page_list_follows_scrolling_without_moving_the_view()
    {
        FakePrompts p;
        MainWindow w;
        w.show();
        p.files.push_back(path("lungo.pdf"));
        w.open_pdf();
        QCOMPARE(w.thumbs->currentRow(), 0);
        QTRY_VERIFY(!w.viewer->page_labels.isEmpty() && w.viewer->page_labels[0]->has_pixels());
        QTRY_COMPARE(w.viewer->page_labels.size(), 200);
        QScrollBar* bar = w.viewer->verticalScrollBar();
        const int target = w.viewer->page_labels[40]->y() + 300;
        for (int y = 0; y <= target; y += 997)
            bar->setValue(y); // fast scrolling: many changes, few syncs
        bar->setValue(target);
        QTRY_COMPARE(w.thumbs->currentRow(), 40);
        QCOMPARE(bar->value(), target);

        // choosing a row goes to the top of that page
        w.thumbs->setCurrentRow(7);
        QCOMPARE(bar->value(), w.viewer->page_labels[7]->y());

        // a reload (as after any tool) goes back to the first page and row
        w.refresh();
        QTRY_VERIFY(!w.viewer->page_labels.isEmpty() && w.viewer->page_labels[0]->has_pixels());
        QCOMPARE(w.thumbs->currentRow(), 0);
        QCOMPARE(bar->value(), w.viewer->page_labels[0]->y());
        QCOMPARE(w.current_page_index_for_actions(), 0);
    }
};

QTEST_MAIN(ViewerPages)
#include "test_viewer_pages.moc"
