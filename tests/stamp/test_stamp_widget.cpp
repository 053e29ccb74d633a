// The rotatable stamp: angles, sizes, the centre kept, dragging, turning and the wheel.
#include "stamp/draggable_rotatable_stamp.h"
#include "stamp/stamp_geometry.h"

#include <QWheelEvent>
#include <QtTest>
#include <cmath>

namespace {

// The default 1003 by 351 ratio is behind the heights expected below: a display width of 315 gives
// 315 * 351 / 1003 = 110.2, so 110 pixels.
QPixmap bitmap(int w = 1003, int h = 351)
{
    QPixmap p(w, h);
    p.fill(QColor("#111111"));
    return p;
}

// sendEvent delivers synchronously, so the stamp has already turned when this returns and the
// caller can check it on the next line.
void wheel(QWidget* w, int delta_y)
{
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta_y), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Each slot builds its own parent and stamp on the stack. The parent must be declared first: the
// stamp is then destroyed first and leaves its parent, which would otherwise try to delete a stack
// object.
class StampWidgetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows fix the range as -180 included, 180 excluded: 185 - 360 = -175, and -725 + 720 =
    // -5. Values very close to zero collapse to it: 0.009 does, 0.02 does not.
    void normalisation_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("180") << 180.0 << -180.0;
        QTest::newRow("-180") << -180.0 << -180.0;
        QTest::newRow("185") << 185.0 << -175.0;
        QTest::newRow("-185") << -185.0 << 175.0;
        QTest::newRow("360") << 360.0 << 0.0;
        QTest::newRow("-725") << -725.0 << -5.0;
        QTest::newRow("0.004") << 0.004 << 0.0;
        QTest::newRow("-0.009") << -0.009 << 0.0;
        QTest::newRow("0.02") << 0.02 << 0.02;
        QTest::newRow("179.5") << 179.5 << 179.5;
    }
    void normalisation()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        const double r = DraggableRotatableStamp::_normalized_angle(value);
        QVERIFY2(std::fabs(r - expected) < 1e-9, qPrintable(QString::number(r)));
        // Negative zero compares equal to 0.0, so the tolerance check above would let it through.
        // The -0.009 row is the one that could produce it.
        QVERIFY(!std::signbit(r) || r != 0.0); // an exact, positive zero
    }

    void whole_degrees_round_halves_to_even()
    {
        // Exact halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4; everything else
        // goes to the nearest integer.
        const struct { double v; int r; } cases[] = {{-179.6, -180}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-0.4, 0}, {44.51, 45}};
        for (const auto& c : cases)
            QCOMPARE(round_half_even(c.v), c.r);
    }

    void wheel_steps_and_set_angle()
    {
        QWidget parent;
        parent.resize(800, 800);
        DraggableRotatableStamp s(bitmap(), &parent, 180);
        QCOMPARE(s.angle, 180.0); // stored unchanged at construction
        QList<int> told;
        s.on_angle_changed = [&](int a) { told << a; };
        wheel(&s, 120);
        // One step up adds 5 degrees: 180 + 5 = 185, which normalises to -175. The unnormalised
        // starting value does not disturb the sum.
        QCOMPARE(s.angle, -175.0);
        QCOMPARE(told, QList<int>{-175});
        s.set_angle(0, false);
        QCOMPARE(told.size(), 1); // no notification asked
        wheel(&s, -15); // a small delta is still one step
        QCOMPARE(s.angle, -5.0);
        // A delta of zero counts as a step down, so -5 becomes -10.
        wheel(&s, 0);
        QCOMPARE(s.angle, -10.0);
        QCOMPARE(told, (QList<int>{-175, -5, -10}));
        s.set_angle(360);
        QCOMPARE(s.angle, 0.0);
        s.set_angle(180);
        QCOMPARE(s.angle, -180.0);
        s.set_angle(-180);
        QCOMPARE(s.angle, -180.0);
        // The callback gets whole degrees while the stamp keeps the fraction: -179.6 is reported
        // as -180 but stored as it is.
        s.set_angle(-179.6);
        QCOMPARE(told.last(), -180);
        QCOMPARE(s.angle, -179.6);
    }

    void sizes_follow_width_and_angle()
    {
        QWidget parent;
        parent.resize(900, 900);
        DraggableRotatableStamp s(bitmap(), &parent);
        QCOMPARE(s.display_width, 220);
        // The fraction is cut off, not rounded: 315.9 becomes 315.
        s.set_display_width(315.9);
        QCOMPARE(s.display_width, 315);
        QCOMPARE(s.rendered_pixmap.size(), QSize(315, 110));
        // The widget is 16 pixels larger than the rendered bitmap on both axes: 315 + 16 = 331 and
        // 110 + 16 = 126.
        QCOMPARE(s.size(), QSize(331, 126));
        // The 24 pixel handle sits in the top right corner with a 3 pixel gap: it starts at x =
        // 304 and ends before 328, in a widget 331 wide.
        QCOMPARE(s.handle_rect(), QRect(331 - 27, 3, 24, 24));
        s.set_angle(90);
        QCOMPARE(s.rendered_pixmap.size(), QSize(110, 315));
        s.set_angle(45);
        // At 45 degrees both sides of the bounding box are (315 + 110) * 0.7071 = 300.5. The slack
        // of 2 absorbs rounding in the transform.
        QVERIFY(qAbs(s.rendered_pixmap.width() - 301) <= 2 && qAbs(s.rendered_pixmap.height() - 301) <= 2);
        QCOMPARE(s.size(), s.rendered_pixmap.size() + QSize(16, 16));
        // Widths under the minimum are raised to 30.
        s.set_display_width(10);
        QCOMPARE(s.display_width, 30);
        // the export is the full bitmap turned by the same angle
        const QPixmap full = s.export_rotated_pixmap();
        // The export ignores the display width, now only 30: (1003 + 351) * 0.7071 gives about 957
        // pixels a side.
        QVERIFY(qAbs(full.width() - (1003 + 351) * std::cos(M_PI / 4)) <= 2);
        QVERIFY(qAbs(full.width() - full.height()) <= 1);

        // A null bitmap still gets a usable widget size, 100 by 60 plus the same 16 pixels, and
        // exports a null pixmap.
        DraggableRotatableStamp empty(QPixmap(), &parent);
        QCOMPARE(empty.size(), QSize(116, 76));
        QVERIFY(empty.export_rotated_pixmap().isNull());
    }

    void turning_keeps_the_centre_until_an_edge_pushes_it()
    {
        QWidget parent;
        parent.resize(500, 400);
        DraggableRotatableStamp s(bitmap(), &parent);
        s.set_display_width(315);
        s.move(90, 140);
        const QPoint c = s.geometry().center();
        s.set_angle(30);
        // Positions are whole pixels, so a change between odd and even sizes can move the centre
        // by one; the checks allow for that.
        QVERIFY((s.geometry().center() - c).manhattanLength() <= 1);
        s.set_display_width(200);
        QVERIFY((s.geometry().center() - c).manhattanLength() <= 1);
        // near the left edge a turn to 90 degrees would stick out: pushed back to x = 0
        s.set_display_width(315);
        s.set_angle(0);
        s.move(0, 140);
        const QPoint c2 = s.geometry().center();
        s.set_angle(90);
        // The stamp shrinks from 331 to 126 wide around a centre at x = 165, so its left edge
        // lands near 102.
        QVERIFY(s.x() > 0); // narrower now: centre kept
        QVERIFY((s.geometry().center() - c2).manhattanLength() <= 1);
        s.move(0, 0);
        const QPoint c3 = s.geometry().center();
        s.set_angle(0);
        // wider again: pushed back inside on x, centre kept on y
        QCOMPARE(s.x(), 0);
        QVERIFY(qAbs(s.geometry().center().y() - c3.y()) <= 1);
        // larger than the parent: at 0 on that axis
        s.set_display_width(700);
        // At 700 + 16 = 716 pixels the stamp cannot fit in a parent 500 wide, and the left edge
        // wins.
        QCOMPARE(s.x(), 0);
    }

    void dragging_and_buttons()
    {
        QWidget parent;
        parent.resize(600, 500);
        parent.show();
        DraggableRotatableStamp s(bitmap(), &parent);
        s.set_display_width(315);
        s.move(100, 100);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        // right button: nothing
        QTest::mousePress(&s, Qt::RightButton, {}, QPoint(50, 50));
        QTest::mouseMove(&s, QPoint(150, 150));
        QTest::mouseRelease(&s, Qt::RightButton, {}, QPoint(150, 150));
        QCOMPARE(s.pos(), QPoint(100, 100));
        QCOMPARE(s.angle, 0.0);

        QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(s.cursor().shape(), Qt::ClosedHandCursor);
        // Mouse positions are local to the stamp. Grabbed at (50, 50) and moved to (80, 70), it
        // shifts by (30, 20), from (100, 100) to (130, 120).
        QTest::mouseMove(&s, QPoint(80, 70));
        QCOMPARE(s.pos(), QPoint(130, 120));
        // far beyond the bottom-right edge: stops at it
        QTest::mouseMove(&s, QPoint(2000, 2000));
        QCOMPARE(s.pos(), QPoint(600 - s.width(), 500 - s.height()));
        QTest::mouseMove(&s, QPoint(-2000, -2000));
        QCOMPARE(s.pos(), QPoint(0, 0));
        QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(0, 0));
        QCOMPARE(s.cursor().shape(), Qt::OpenHandCursor);
        QVERIFY(!s.drag_offset);
    }

    void turning_by_the_handle()
    {
        QWidget parent;
        parent.resize(800, 800);
        parent.show();
        DraggableRotatableStamp s(bitmap(), &parent);
        s.set_display_width(315);
        s.move(200, 300);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QList<int> told;
        s.on_angle_changed = [&](int a) { told << a; };
        const QPoint centre = s.geometry().center();
        const QPoint press = s.handle_rect().center();
        const QPoint press_parent = s.mapToParent(press);
        // The angle at the press is the reference for the whole turn. Here the handle lies 150
        // right of the centre and 48 above it, and y grows downwards, so start is about -17.7
        // degrees.
        const double start = std::atan2(press_parent.y() - centre.y(), press_parent.x() - centre.x()) * 180 / M_PI;
        QTest::mousePress(&s, Qt::LeftButton, {}, press);
        QVERIFY(s.rotate_mode);
        QCOMPARE(s.cursor().shape(), Qt::CrossCursor);
        // the pointer goes straight below the centre: +90 degrees from straight right
        const QPoint target_parent = centre + QPoint(0, 150);
        // The stamp resizes and moves while it turns, so the local position must be worked out
        // from parent coordinates again before each move.
        QTest::mouseMove(&s, s.mapFromParent(target_parent));
        // The stamp began at 0, so its angle is how far the pointer has swept: 90 + 17.7 = 107.7,
        // reported as 108.
        const double expected = DraggableRotatableStamp::_normalized_angle(90 - start);
        QVERIFY2(std::fabs(s.angle - expected) < 1e-6, qPrintable(QString("%1 %2").arg(s.angle).arg(expected)));
        QCOMPARE(told.last(), round_half_even(expected));
        QVERIFY((s.geometry().center() - centre).manhattanLength() <= 1);
        // the centre taken at the press holds, wherever the widget now is
        QTest::mouseMove(&s, s.mapFromParent(centre + QPoint(-150, 0)));
        // Straight left is 180 degrees: 180 + 17.7 = 197.7, which normalises to about -162.3. The
        // 1e-6 tolerance would expose even a one pixel drift of the centre.
        QVERIFY(std::fabs(s.angle - DraggableRotatableStamp::_normalized_angle(180 - start)) < 1e-6);
        QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint());
        QVERIFY(!s.rotate_mode);
        QCOMPARE(s.pos().x() >= 0, true);
    }
};

QTEST_MAIN(StampWidgetTest)
#include "test_stamp_widget.moc"
