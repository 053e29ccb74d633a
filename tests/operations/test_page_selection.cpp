// Typed page selections and the rotation arithmetic.
#include "engine/page_rotation.h"
#include "operations/page_selection.h"

#include <QElapsedTimer>
#include <QtTest>

using Indexes = std::vector<int>;
// Qt Test stores table columns as meta types, so the vector must be declared before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(Indexes)

class PageSelectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Typed numbers count from 1 and the expected indexes from 0. The result is sorted and free of
    // duplicates, whatever the typed order.
    void ten_page_table_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<Indexes>("expected");
        const Indexes all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("tutte") << "tutte" << false << all;
        QTest::newRow("TUTTE") << "TUTTE" << false << all;
        QTest::newRow("all") << "all" << false << all;
        QTest::newRow("ALL with spaces") << "  ALL  " << false << all;
        QTest::newRow("empty") << "" << false << all;
        QTest::newRow("only spaces") << "    " << false << all;
        QTest::newRow("1,3,5-8") << "1,3,5-8" << false << Indexes{0, 2, 4, 5, 6, 7};
        // The pieces give 7, then 0, then 2 and 3, then 2 again. Sorted and without the repeat,
        // that is 0, 2, 3, 7.
        QTest::newRow("8,1,3-4,3") << "8,1,3-4,3" << false << Indexes{0, 2, 3, 7};
        QTest::newRow("5-8, 1") << "5-8, 1" << false << Indexes{0, 4, 5, 6, 7};
        // A reversed range is valid but empty, and the numbers 0 and 11 in the next rows lie
        // outside the ten pages and are dropped without an error.
        QTest::newRow("8-5") << "8-5" << false << Indexes{};
        QTest::newRow("0") << "0" << false << Indexes{};
        QTest::newRow("11") << "11" << false << Indexes{};
        QTest::newRow("0-2") << "0-2" << false << Indexes{0, 1};
        QTest::newRow("9-15") << "9-15" << false << Indexes{8, 9};
        QTest::newRow("+2") << "+2" << false << Indexes{1};
        // Spaces inside a number are ignored, so this reads as 10, index 9, and not as pages 1 and
        // 0.
        QTest::newRow("1 0") << "1 0" << false << Indexes{9};
        QTest::newRow("a") << "a" << true << Indexes{};
        QTest::newRow("1,,2") << "1,,2" << true << Indexes{};
        QTest::newRow("1,") << "1," << true << Indexes{};
        // The leading hyphen is taken as the range separator with nothing before it, not as a
        // minus sign, so this fails.
        QTest::newRow("-3") << "-3" << true << Indexes{};
        QTest::newRow("3-") << "3-" << true << Indexes{};
        QTest::newRow("1-2-3") << "1-2-3" << true << Indexes{};
        QTest::newRow("1.5") << "1.5" << true << Indexes{};
        // beyond the table: a tab around a number, a signed range end, non-ASCII digits
        QTest::newRow("tab") << "2\t,\t4" << false << Indexes{1, 3};
        // The first hyphen splits the range and the second is the sign of its end. From 3 to -1 is
        // a reversed range, so it is empty and not an error.
        QTest::newRow("3--1") << "3--1" << false << Indexes{};
        QTest::newRow("3-+4") << "3-+4" << false << Indexes{2, 3};
        // This is a digit in Unicode terms but must be refused: numbers are read from ASCII
        // digits.
        QTest::newRow("arabic digit") << QString::fromUtf8("\u0663") << true << Indexes{};
        QTest::newRow("lone sign") << "+" << true << Indexes{};
    }
    void ten_page_table()
    {
        QFETCH(QString, typed);
        QFETCH(bool, fails);
        QFETCH(Indexes, expected);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(PageSelectionError, parse_pages(typed, 10));
            return;
        }
        QCOMPARE(parse_pages(typed, 10), expected);
    }

    void bad_piece_is_named_in_the_message()
    {
        try {
            parse_pages("1,x7,3", 10);
            QFAIL("no failure");
        } catch (const PageSelectionError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("\"x7\""), e.what());
        }
        try {
            // For a bad range the message quotes the faulty end, "2a", while the valid 4 is left
            // out.
            parse_pages("4-2a", 10);
            QFAIL("no failure");
        } catch (const PageSelectionError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("\"2a\""), e.what());
        }
    }

    // Huge numbers are clamped to the document before pages are enumerated: no overflow,
    // no loop over a billion numbers.
    void huge_numbers_are_bounded_by_the_page_count()
    {
        // Four hundred nines fit no built-in integer type, so the parser cannot rely on a plain
        // conversion.
        const QString huge = "1-" + QString(400, '9');
        QElapsedTimer t;
        t.start();
        const Indexes all = parse_pages(huge + "," + huge + ",2-99999999999", 5);
        QCOMPARE(all, (Indexes{0, 1, 2, 3, 4}));
        QCOMPARE(parse_pages(QString(30, '9'), 5), Indexes{});
        // The first range is cut to 3-1000, which is 998 pages. The second ends in a huge negative
        // number, so it is reversed and adds nothing.
        QCOMPARE(parse_pages("3-" + QString(20, '9') + ",3--" + QString(20, '9'), 1000).size(), size_t(998));
        // With no pages in the document, even a valid range selects nothing.
        QCOMPARE(parse_pages("2-999999999", 0), Indexes{});
        QVERIFY(t.elapsed() < 2000);
    }

    void rotation_arithmetic_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("after");
        // 270 + 180 = 450, and taking off a full turn leaves 90.
        QTest::newRow("270+180") << 270 << 180 << 90;
        QTest::newRow("0+270") << 0 << 270 << 270;
        QTest::newRow("90+270") << 90 << 270 << 0;
        QTest::newRow("180+180") << 180 << 180 << 0;
        QTest::newRow("0+90") << 0 << 90 << 90;
    }
    void rotation_arithmetic()
    {
        QFETCH(int, current);
        QFETCH(int, angle);
        QFETCH(int, after);
        QCOMPARE(engine::rotation_after(current, angle), after);
    }

    void four_quarter_turns_come_back_and_raw_values_snap()
    {
        int r = 0;
        for (int i = 0; i < 4; ++i) {
            r = engine::rotation_after(r, 90);
            // A full turn has to wrap to 0, so 360 itself is out of range: the steps are 90, 180,
            // 270, 0.
            QVERIFY(r >= 0 && r < 360);
        }
        QCOMPARE(r, 0);
        // /Rotate as files hold it: negative, beyond 360, not a multiple of 90
        const int raw[][2] = {{-90, 270}, {450, 90}, {720, 0}, {-450, 270}, {100, 90}, {359, 0}, {0, 0}};
        // Values snap to the nearest quarter turn and wrap: -450 + 720 = 270, 100 goes down to 90,
        // and 359 goes up to 360, which becomes 0.
        for (const auto& c : raw)
            QCOMPARE(engine::normalized_rotation(c[0]), c[1]);
    }
};

QTEST_MAIN(PageSelectionTest)
#include "test_page_selection.moc"
