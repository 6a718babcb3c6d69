/*
 * Tests for the widget-level helpers: TransformEffect checked through the pixels of a rendered
 * scene, ImageBlur compared against a hand-written reference of box passes, the symbol font with
 * its paths and icons, KitFont faces, AccessibilitySettings change signals, and KitButton state
 * and opacity. Most checks grab a widget into a QImage and read individual pixels, so the expected
 * colours follow from the fixed geometry of each scene.
 */
#include "VelkinUI/AccessibilitySettings.h"
#include "VelkinUI/ImageBlur.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/KitFont.h"
#include "VelkinUI/PlainButtonStyle.h"
#include "VelkinUI/SymbolView.h"
#include "VelkinUI/Symbols.h"
#include "VelkinUI/TransformEffect.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace tessaron;

namespace {

// A solid red square widget on a black parent, for checking what the effect does to pixels.
struct Scene {
    // 100×100 and painted black; it owns the child through Qt parenting.
    QWidget parent;
    QWidget* child;
    TransformEffect* effect;
    Scene()
    {
        parent.resize(100, 100);
        parent.setAutoFillBackground(true);
        QPalette p;
        p.setColor(QPalette::Window, Qt::black);
        parent.setPalette(p);
        child = new QWidget(&parent);
        // The red square covers parent pixels 30 to 69 on both axes, so (50, 50) falls inside it
        // and (25, 50) falls outside.
        child->setGeometry(30, 30, 40, 40);
        child->setAutoFillBackground(true);
        QPalette c;
        c.setColor(QPalette::Window, Qt::red);
        child->setPalette(c);
        // The effect is parented to the child and also installed as its graphics effect, so it is
        // what draws the child.
        effect = new TransformEffect(child);
        child->setGraphicsEffect(effect);
    }
    // Grabbing the parent captures the child as drawn through its effect, including anything
    // painted past the child's bounds.
    QImage render() { return parent.grab().toImage(); }
};

} // namespace

class TestPlatformLayer : public QObject {
    Q_OBJECT
private slots:
    void transformEffectScalesRotatesAndFades()
    {
        Scene scene;
        QImage plain = scene.render();
        QCOMPARE(QColor(plain.pixel(50, 50)), QColor(Qt::red));
        QCOMPARE(QColor(plain.pixel(25, 50)), QColor(Qt::black));

        // Scaling by 1.5 about the child's centre (20, 20) moves its left edge from parent x 30 to
        // 30 + 20 − 20 · 1.5 = 20, so x 25 turns red while x 5 stays black.
        scene.effect->setTransform(Transforms::scaleAbout(1.5, 1.5, QPointF(20, 20)));
        QImage scaled = scene.render();
        QCOMPARE(QColor(scaled.pixel(25, 50)), QColor(Qt::red)); // grew past its own edge
        QCOMPARE(QColor(scaled.pixel(5, 50)), QColor(Qt::black));

        // Moving up by 20 makes the square span parent y 10 to 49: y 15 is red and y 65 is black.
        scene.effect->setTransform(Transforms::translate(0, -20));
        QImage moved = scene.render();
        QCOMPARE(QColor(moved.pixel(50, 15)), QColor(Qt::red));
        QCOMPARE(QColor(moved.pixel(50, 65)), QColor(Qt::black));

        scene.effect->setTransform(QTransform());
        scene.effect->setOpacity(0.5);
        const QColor half(scene.render().pixel(50, 50));
        // Half-opaque red over black gives about 255 / 2 ≈ 128 in the red channel, with 3 allowed
        // for rounding.
        QVERIFY(std::abs(half.red() - 128) <= 3);
        scene.effect->setOpacity(0.0);
        QCOMPARE(QColor(scene.render().pixel(50, 50)), QColor(Qt::black));
    }

    void transformEffectDrawsAShadowBeyondTheWidget()
    {
        Scene scene;
        // A green shadow offset 14 px downward; the child's bottom edge at y 70 therefore has
        // shadow beneath it around y 78.
        scene.effect->setShadow({QColor(0, 255, 0), 6.0, QPointF(0, 14)});
        const QImage img = scene.render();
        QCOMPARE(QColor(img.pixel(50, 50)), QColor(Qt::red)); // content over its shadow
        QVERIFY(QColor(img.pixel(50, 78)).green() > 60);      // shadow below the content
        QCOMPARE(QColor(img.pixel(5, 5)), QColor(Qt::black));
    }

    void blurSpreadsWithoutLosingInk()
    {
        // A 5×5 opaque square at 18–22 on a transparent 41×41 canvas, centred on (20, 20).
        QImage img(41, 41, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        for (int y = 18; y < 23; ++y)
            for (int x = 18; x < 23; ++x)
                img.setPixel(x, y, qRgba(255, 255, 255, 255));
        auto total = [](const QImage& i) {
            qint64 sum = 0;
            for (int y = 0; y < i.height(); ++y)
                for (int x = 0; x < i.width(); ++x)
                    sum += qAlpha(i.pixel(x, y));
            return sum;
        };
        const qint64 before = total(img);
        ImageBlur::blur(img, 6);
        QVERIFY(qAlpha(img.pixel(20, 20)) < 255);
        // (20, 26) lies 4 px below the square's edge and starts with zero alpha, so any alpha
        // there has spread in from the square.
        QVERIFY(qAlpha(img.pixel(20, 26)) > 0);
        // Blurring moves alpha around but should keep the total within 10% of the original.
        QVERIFY(std::abs(total(img) - before) < before / 10);
    }

    // Three box passes along the rows and then the columns, each pixel the truncated mean of the
    // 2r + 1 around it with the edge pixel repeated, exactly: on lines of one pixel, on windows
    // wider than the image, on opaque white (the largest sums).
    void blurIsThreeExactBoxPassesEachWay()
    {
        auto reference = [](QImage image, double radius) {
            const double sigma = radius / 2.0;
            // Box half-width derived from the radius. For radius 3: σ = 1.5, and √(12 · 2.25 / 3 +
            // 1) / 2 ≈ 1.58 rounds to r = 2, a 5-pixel window. Radius 0.6 gives r = 1, and radius
            // 90 gives r = 45, a 91-pixel window wider than any image tested here.
            const int r = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
            const int w = image.width(), h = image.height();
            auto boxed = [r](const QImage& in, bool alongRows) {
                QImage out(in.size(), in.format());
                const int length = alongRows ? in.width() : in.height();
                for (int y = 0; y < in.height(); ++y)
                    for (int x = 0; x < in.width(); ++x) {
                        int sum[4] = {0, 0, 0, 0};
                        for (int i = -r; i <= r; ++i) {
                            // Clamping reuses the edge pixel for every position that falls outside
                            // the line.
                            const int at = std::clamp((alongRows ? x : y) + i, 0, length - 1);
                            const QRgb p = alongRows ? in.pixel(at, y) : in.pixel(x, at);
                            sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
                        }
                        const int n = 2 * r + 1;
                        // Integer division truncates, and the blur must match that truncation
                        // exactly.
                        out.setPixel(x, y, qRgba(sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n));
                    }
                return out;
            };
            // Skips empty images; otherwise runs three rounds, each a pass along the rows followed
            // by a pass along the columns.
            for (int pass = 0; pass < 3 && w > 0 && h > 0; ++pass)
                image = boxed(boxed(image, true), false);
            return image;
        };
        quint32 seed = 7;
        // A linear congruential step from a fixed seed, so every run gets the same pixels; the top
        // 8 bits give a value from 0 to 255.
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, int(seed >> 24); };
        for (const QSize size : {QSize(1, 1), QSize(1, 9), QSize(23, 1), QSize(53, 17), QSize(40, 64)}) {
            for (const double radius : {0.6, 3.0, 11.0, 90.0}) {
                QImage image(size, QImage::Format_ARGB32_Premultiplied);
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x) {
                        const int a = next();
                        // Taking each colour modulo a + 1 keeps it at or below alpha, which makes
                        // it a valid premultiplied pixel.
                        image.setPixel(x, y, qRgba(next() % (a + 1), next() % (a + 1), next() % (a + 1), a));
                    }
                QImage white(size, QImage::Format_ARGB32_Premultiplied);
                // Opaque white gives the largest possible sums, 255 per channel at every position
                // in the window.
                white.fill(qRgba(255, 255, 255, 255));
                for (const QImage& source : {image, white}) {
                    QImage blurred = source;
                    ImageBlur::blur(blurred, radius);
                    QVERIFY2(
                        blurred == reference(source, radius),
                        qPrintable(QStringLiteral("%1x%2 at %3").arg(size.width()).arg(size.height()).arg(radius)));
                }
            }
        }
    }

    void everySymbolHasAShape()
    {
        QVERIFY(QFontDatabase::families().contains(Symbols::fontFamily()));
        const QStringList all = Symbols::names();
        QVERIFY(all.size() > 90);
        for (const char* name :
             {"tray.full.fill", "hammer.fill", "hand.raised.fill", "arrow.right", "circle.hexagongrid.fill",
              "checkmark.circle.fill", "xmark.octagon.fill", "info.circle.fill", "sparkles", "pawprint.fill"})
            QVERIFY2(all.contains(name), qPrintable(name));
        for (const QString& name : all) {
            const QPainterPath p = Symbols::path(name, QRectF(0, 0, 24, 24));
            QVERIFY2(!p.isEmpty(), qPrintable(name));
            const QRectF b = p.boundingRect();
            // Each path must fit inside the 24×24 box and fill it along at least one axis.
            QVERIFY2(b.width() <= 24.01 && b.height() <= 24.01 && (b.width() > 23.9 || b.height() > 23.9),
                     qPrintable(name));
        }
        QVERIFY(Symbols::isDrawn("hand.raised.fill"));
        QVERIFY(!Symbols::isDrawn("hammer.fill"));
        // An unknown name still produces a shape, while an empty rectangle produces an empty path.
        QVERIFY(!Symbols::path("no.such.symbol", QRectF(0, 0, 10, 10)).isEmpty());
        QVERIFY(Symbols::path("tray.full.fill", QRectF()).isEmpty());
        const QIcon icon = Symbols::icon("pin.fill", 16, Qt::white);
        QVERIFY(!icon.isNull());
        const QImage pin = icon.pixmap(16, 16).toImage();
        int ink = 0;
        for (int y = 0; y < pin.height(); ++y)
            for (int x = 0; x < pin.width(); ++x)
                ink += qAlpha(pin.pixel(x, y)) > 128;
        // Counts pixels with alpha above 128, which shows the icon actually drew something.
        QVERIFY(ink > 20);
        SymbolView view("hammer.fill", 20, Qt::red);
        QCOMPARE(view.sizeHint(), QSize(20, 20));
        view.resize(view.sizeHint());
        const QImage drawn = view.grab().toImage();
        QCOMPARE(QColor(drawn.pixel(10, 10)).red() > 0 || QColor(drawn.pixel(8, 8)).red() > 0, true);
    }

    void fontsComeFromTheInstalledFaces()
    {
        QCOMPARE(QFontInfo(KitFont::font(12, QFont::Normal, FontDesign::rounded)).family(),
                 QStringLiteral("Quicksand"));
        QCOMPARE(QFontInfo(KitFont::font(12, QFont::Normal, FontDesign::monospaced)).family(),
                 QStringLiteral("JetBrains Mono"));
        // Design points are logical pixels.
        QImage canvas(10, 10, QImage::Format_ARGB32);
        // A font requested at 16 design points resolves to a 16-pixel size.
        QCOMPARE(QFontInfo(KitFont::font(16)).pixelSize(), 16);
        QCOMPARE(KitFont::font(9, QFont::Bold, FontDesign::monospaced, 1.5).letterSpacing(), 1.5);
    }

    void accessibilitySettingsAnnounceRealChangesOnly()
    {
        AccessibilitySettings& a11y = AccessibilitySettings::instance();
        QSignalSpy changed(&a11y, &AccessibilitySettings::changed);
        const bool was = a11y.reduceMotion();
        // Setting the value it already holds emits nothing.
        a11y.setReduceMotion(was);
        QCOMPARE(changed.size(), 0);
        a11y.setReduceMotion(!was);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(a11y.reduceMotion(), !was);
        a11y.setReduceMotion(was);
        a11y.setIncreaseContrast(true);
        QVERIFY(a11y.increaseContrast());
        a11y.setIncreaseContrast(false);
        // Four real changes in total: reduce motion on and back off, then increase contrast on and
        // back off.
        QCOMPARE(changed.size(), 4);
    }

    void kitButtonFollowsPointerPressAndEnable()
    {
        QWidget window;
        window.resize(200, 100);
        auto* button = new KitButton("Go", std::make_unique<PlainButtonStyle>(KitFont::font(12), Qt::white), &window);
        button->setTrailingSymbol("arrow.right");
        button->move(10, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The hint is wider than the text's own advance alone.
        QVERIFY(button->sizeHint().width() > QFontMetrics(KitFont::font(12)).horizontalAdvance("Go"));
        int clicks = 0;
        connect(button, &QAbstractButton::clicked, this, [&] { ++clicks; });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        button->setHovering(true);
        QVERIFY(button->isHovering());
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(button->state().pressed);
        // While pressed the style reports 0.6 opacity; once the button is disabled it reports 0.4.
        QCOMPARE(button->buttonStyle()->opacity(button->state()), 0.6);
        QTest::mouseRelease(button, Qt::LeftButton);
        button->setEnabled(false);
        QCOMPARE(button->buttonStyle()->opacity(button->state()), 0.4);
    }
};

QTEST_MAIN(TestPlatformLayer)
#include "tst_PlatformLayer.moc"
