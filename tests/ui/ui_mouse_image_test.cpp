// The pictures around the plot report the pointer the way the marker handlers expect: press,
// move and release with the position inside the picture and the button, a click for a plain
// left press and release over the picture, and a double-click before its second press.

#include <QMouseEvent>
#include <QtTest>

#include "ui/MouseImage.h"

namespace {

// Sends one synthetic mouse event straight to the picture with sendEvent, so its handlers have run
// and emitted their signals before Send returns; `button` is the button that changed and `held`
// the buttons down after the event, so a press holds its own button and a release holds none.
void Send(MouseImage& image, QEvent::Type type, Qt::MouseButton button, QPoint at,
          Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), image.mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&image, &event);
}

}  // namespace

class UiMouseImageTest : public QObject {
    Q_OBJECT
private:
    // Every signal of the picture in arrival order; each test compares the whole list, so a
    // missing, extra or reordered signal fails.
    QStringList events;
    std::unique_ptr<MouseImage> image;

private slots:
    void init() {
        events.clear();
        // A new picture for each test, so no press left over from an earlier test affects the
        // click logic; at 37 by 17 the points used below fall both inside and outside it.
        image = std::make_unique<MouseImage>();
        image->resize(37, 17);
        connect(image.get(), &MouseImage::mouseDown, this, [this](Qt::MouseButton b, int x, int y) {
            events << QString("down %1 %2,%3").arg(b == Qt::LeftButton ? "L" : "R").arg(x).arg(y);
        });
        connect(image.get(), &MouseImage::mouseMove, this,
                [this](int x, int y) { events << QString("move %1,%2").arg(x).arg(y); });
        connect(image.get(), &MouseImage::mouseUp, this, [this](Qt::MouseButton b, int x, int y) {
            events << QString("up %1 %2,%3").arg(b == Qt::LeftButton ? "L" : "R").arg(x).arg(y);
        });
        connect(image.get(), &MouseImage::click, this, [this] { events << "click"; });
        connect(image.get(), &MouseImage::dblClick, this, [this] { events << "dblclick"; });
    }

    void dragReportsPositionsInsideThePicture() {
        Send(*image, QEvent::MouseButtonPress, Qt::LeftButton, {5, 8}, Qt::LeftButton);
        // The move lies above the picture (negative y) and is still reported, unclamped, while the
        // button is held.
        Send(*image, QEvent::MouseMove, Qt::NoButton, {15, -22}, Qt::LeftButton);
        Send(*image, QEvent::MouseButtonRelease, Qt::LeftButton, {60, -30}, Qt::NoButton);
        // Released away from the picture: no click.
        QCOMPARE(events, QStringList({"down L 5,8", "move 15,-22", "up L 60,-30"}));
    }

    void clickOnlyForALeftPressAndReleaseOverThePicture() {
        Send(*image, QEvent::MouseButtonPress, Qt::LeftButton, {3, 3}, Qt::LeftButton);
        // The release is one pixel away from the press but still over the picture, so the click
        // follows the up.
        Send(*image, QEvent::MouseButtonRelease, Qt::LeftButton, {4, 3}, Qt::NoButton);
        Send(*image, QEvent::MouseButtonPress, Qt::RightButton, {3, 3}, Qt::RightButton);
        Send(*image, QEvent::MouseButtonRelease, Qt::RightButton, {3, 3}, Qt::NoButton);
        QCOMPARE(events,
                 QStringList({"down L 3,3", "up L 4,3", "click", "down R 3,3", "up R 3,3"}));
    }

    void doubleClickComesBeforeItsSecondPressAndMakesNoSecondClick() {
        Send(*image, QEvent::MouseButtonPress, Qt::LeftButton, {2, 2}, Qt::LeftButton);
        Send(*image, QEvent::MouseButtonRelease, Qt::LeftButton, {2, 2}, Qt::NoButton);
        // Qt delivers a double-click in place of the second press; the picture reports dblclick
        // first, then the down, and the release that follows brings no second click.
        Send(*image, QEvent::MouseButtonDblClick, Qt::LeftButton, {2, 2}, Qt::LeftButton);
        Send(*image, QEvent::MouseButtonRelease, Qt::LeftButton, {2, 2}, Qt::NoButton);
        QCOMPARE(events, QStringList({"down L 2,2", "up L 2,2", "click", "dblclick", "down L 2,2",
                                      "up L 2,2"}));
    }
};

QTEST_MAIN(UiMouseImageTest)
#include "ui_mouse_image_test.moc"
