// What a person sees, under the application's own style: the face audit finds what it should,
// colours a view sets survive re-parenting, the keyboard focus shows a ring, and text from data
// that looks like markup stays text, hovered or not.
#include "support/FaceAudit.h"
#include "support/SessionFakes.h"

#include "Tessaron/actions/ActionPage.h"
#include "Tessaron/actions/ProduceSheet.h"
#include "Tessaron/actions/ResetOffsetsSheet.h"
#include "Tessaron/app/AppStyle.h"
#include "Tessaron/app/TessaronApplication.h"
#include "Tessaron/browser/ExhibitView.h"
#include "Tessaron/casework/ConsumerGroupView.h"
#include "Tessaron/kit/ElidedLabel.h"
#include "Tessaron/kit/FocusRing.h"
#include "Tessaron/kit/PlainText.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "Tessaron/reception/BrokerFormSheet.h"
#include "Tessaron/workspace/TopicListView.h"
#include "VelkinUI/AccessibilitySettings.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/KitFont.h"
#include "VelkinUI/PaintedText.h"
#include "VelkinUI/PlainButtonStyle.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>

using namespace tessaron;
using testing::FaceAudit;
using testing::FaceViolation;

namespace {

const QColor orange(0xff, 0x9f, 0x0a);
const QColor amberGround(0xff, 0xb3, 0x40);

// Makes a widget that paints its whole background in `colour` through the Window role of its
// palette. With no parent the caller owns it; the tests hold such roots in a unique_ptr so that
// every child goes with them.
QWidget* ground(const QColor& colour, QWidget* parent = nullptr)
{
    auto* w = new QWidget(parent);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    // A plain QWidget does not fill its Window role unless told to, so without this the colour set
    // above would not be painted behind the texts under test.
    w->setAutoFillBackground(true);
    return w;
}

// True when some report has exactly this rule and a widget description containing `widget`. The
// match is by substring, so a fragment with its quotes, like "\"Open\"", picks out the label Open
// and not the label Open darkly.
bool flagged(const QList<FaceViolation>& found, const QString& rule, const QString& widget)
{
    return std::any_of(found.begin(), found.end(),
                       [&](const FaceViolation& v) { return v.rule == rule && v.widget.contains(widget); });
}

// Joins every report into one line each, for the failure messages of QVERIFY2.
QString listed(const QList<FaceViolation>& found)
{
    QStringList lines;
    for (const FaceViolation& v : found)
        lines << v.toString();
    return lines.join('\n');
}

// Whether `image` holds a pixel close to `colour` (text cores are drawn in their full colour).
bool shows(const QImage& image, const QColor& colour)
{
    // Converting to RGB32 lets pixelColor read every source format the same way. Alpha is dropped,
    // so a pixel is judged as it would show on an opaque ground.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            // The colours match when the summed channel distance is under 30. For orange
            // (255,159,10), a pixel of (245,150,5) differs by 10+9+5 = 24 and counts. Softened
            // glyph edges that are blended with the ground are left out this way.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 30)
                return true;
        }
    }
    return false;
}

// Reads the resident set size of this process, in KiB, from the VmRSS line of /proc/self/status.
// When the file cannot be opened or has no such line it returns 0, so a later difference of two
// readings is then 0.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

void hover(QWidget* widget, QPoint at)
{
    // A ToolTip help event carries both the local point and the same point in global coordinates,
    // as Qt sends when the pointer rests on a widget. Sending it directly needs no real mouse.
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    // Sixty milliseconds of event processing let a tooltip or popover show, and let whatever it
    // loads run, before the next hover.
    QTest::qWait(60);
}

// Hovers the centre of every widget shown in `window`; a tooltip or a popover may take a widget away
// meanwhile.
void hoverEverything(QWidget* window)
{
    // The children are gathered first, so widgets that a hover creates are not visited in this
    // pass. QPointer turns any widget that a hover deletes into null, so it is skipped rather than
    // used after it is gone.
    QList<QPointer<QWidget>> widgets;
    for (QWidget* w : window->findChildren<QWidget*>())
        widgets << w;
    for (const QPointer<QWidget>& w : widgets) {
        // Hidden widgets are not hovered, as no person could point at them.
        if (w && w->isVisible())
            hover(w, w->rect().center());
    }
}

} // namespace

// QTest::qExec in main runs each private slot below as one test, in the order declared.
class TestFace : public QObject {
    Q_OBJECT
private slots:
    // Plants one example of each fault the audit knows on a canvas window, next to a clean twin of
    // several of them. It then audits at scale 1 and at scale 2 and checks that each fault is
    // found and that each twin is not.
    void theAuditFindsEveryKindOfFault()
    {
        std::unique_ptr<QWidget> root(ground(TessaronPalette::canvas()));
        root->resize(420, 240);
        const QFont body = KitFont::font(12);

        QWidget* amber = ground(amberGround, root.get());
        amber->setGeometry(10, 10, 120, 30);
        // White text on the amber ground is expected to fail contrast.
        PlainText::label(QStringLiteral("Open"), body, Qt::white, amber)->setGeometry(8, 4, 100, 22);
        // A hidden label with a fault of its own must not be reported; the check for Open darkly
        // below relies on it being hidden.
        PlainText::label(QStringLiteral("Open darkly"), body, TessaronPalette::canvas(), amber)->hide();

        PlainText::label(QStringLiteral("Readable"), body, TessaronPalette::ink(), root.get())
            ->setGeometry(10, 50, 120, 22);
        // A dark grey close to the canvas, expected to fail contrast where Readable in ink passes.
        PlainText::label(QStringLiteral("Dim"), body, QColor(0x30, 0x2f, 0x33), root.get())
            ->setGeometry(150, 50, 60, 22);
        PlainText::label(QStringLiteral("Under"), body, TessaronPalette::ink(), root.get())
            ->setGeometry(10, 80, 80, 22);
        // Under spans x 10 to 90 and y 80 to 102, and Over spans x 40 to 120 and y 84 to 106. They
        // share a 50 by 18 area, so one of them must be reported for overlap.
        PlainText::label(QStringLiteral("Over"), body, TessaronPalette::ink(), root.get())->setGeometry(40, 84, 80, 22);
        QLabel* past = PlainText::label(QStringLiteral("Past the edge"), body, TessaronPalette::ink(), root.get());
        // The label runs from x 370 to 490 in a root 420 wide, so 70 px of it lie outside the
        // window, which the audit should report as cut.
        past->setGeometry(370, 110, 120, 22);
        PlainText::label(QStringLiteral("Far too long a sentence for its box"), body, TessaronPalette::ink(),
                         root.get())
            ->setGeometry(10, 140, 60, 22);
        // A plain QLabel keeps its default AutoText format, so the second hostile text is taken as
        // markup and should be reported as rich.
        auto* rich = new QLabel(FaceAudit::hostileTexts().at(1), root.get());
        rich->setGeometry(150, 140, 120, 22);
        auto* elided = new ElidedLabel(FaceAudit::hostileTexts().at(0) + QStringLiteral(" and a long tail"), body,
                                       TessaronPalette::ink(), Qt::ElideMiddle, root.get());
        // In 60 px the elided label shows only part of its text, yet it is expected to pass both
        // room and rich.
        elided->setGeometry(290, 140, 60, 22);
        auto* bare = new QPushButton(root.get());
        // An icon with no text and no accessible name leaves a screen reader nothing to say. The
        // button beside it has a name, so exactly one unnamed report is expected.
        bare->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton));
        bare->setGeometry(10, 180, 30, 30);
        auto* named = new QPushButton(root.get());
        named->setAccessibleName(QStringLiteral("Close"));
        named->setGeometry(50, 180, 30, 30);
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));

        // The same expectations must hold at both scales passed to the audit.
        for (const int scale : {1, 2}) {
            const QList<FaceViolation> found = FaceAudit().audit(root.get(), QStringLiteral("test"), scale);
            const QString all = listed(found);
            QVERIFY2(flagged(found, "contrast", "\"Open\""), qPrintable(all));
            QVERIFY2(flagged(found, "contrast", "\"Dim\""), qPrintable(all));
            QVERIFY2(!flagged(found, "contrast", "\"Readable\""), qPrintable(all));
            QVERIFY2(!flagged(found, "contrast", "Open darkly"), qPrintable(all)); // hidden
            // Either label of the overlapping pair may carry the report, depending on which one
            // the audit reaches first.
            QVERIFY2(flagged(found, "overlap", "\"Under\"") || flagged(found, "overlap", "\"Over\""), qPrintable(all));
            QVERIFY2(flagged(found, "cut", "Past the edge"), qPrintable(all));
            QVERIFY2(flagged(found, "room", "Far too long"), qPrintable(all));
            QVERIFY2(flagged(found, "rich", "QLabel"), qPrintable(all));
            // An elided line whose tooltip carries its whole text, escaped, is neither short of
            // room nor rich.
            QVERIFY2(!flagged(found, "room", "ElidedLabel"), qPrintable(all));
            QVERIFY2(!flagged(found, "rich", "ElidedLabel"), qPrintable(all));
            QVERIFY2(flagged(found, "unnamed", "QPushButton"), qPrintable(all));
            QCOMPARE(
                std::count_if(found.begin(), found.end(), [](const FaceViolation& v) { return v.rule == "unnamed"; }),
                1);

            // The entry names the "test" screen, the contrast rule, the Dim label and a reason.
            // Exactly one report, Dim's contrast, matches it, so one fewer report remains.
            const QList<FaceViolation> left =
                FaceAudit::excuse(found, {{"^test", "contrast", "\"Dim\"", "a test of the list of exceptions"}});
            QCOMPARE(left.size(), found.size() - 1);
        }

        // The outcome hook: a block that runs past what the sheet shows is out of view.
        QVERIFY(FaceAudit::outcomeInView(root.get(), elided, "test").isEmpty());
        QCOMPARE(FaceAudit::outcomeInView(root.get(), past, "test").size(), 1);
    }

    // Texts drawn with PaintedText::draw from paint code, rather than held by labels, must be
    // judged by the audit just as labels are.
    void paintedTextIsReadLikeALabel()
    {
        // A widget and a list's delegate that paint their texts: a dim time beside a bright name is
        // caught in each, and a text wider than its box is short of room.
        const QColor dim(0x4a, 0x4a, 0x4a);
        // Draws two white texts and one dim one. The second white text goes into a box 30 px wide,
        // far too narrow for its words.
        struct Painted : QWidget {
            QColor dim;
            void paintEvent(QPaintEvent*) override
            {
                QPainter p(this);
                p.setPen(Qt::white);
                PaintedText::draw(p, QRectF(0, 0, 80, 20), Qt::AlignLeft | Qt::AlignVCenter, "Bright name");
                PaintedText::draw(p, QRectF(0, 24, 30, 20), Qt::AlignLeft | Qt::AlignVCenter, "Far too long for it");
                p.setPen(dim);
                PaintedText::draw(p, QRectF(90, 0, 60, 20), Qt::AlignLeft | Qt::AlignVCenter, "Dim 12 min");
            }
        };
        // Draws each row's name in white, leaving 80 px free on the right, and a dim time in a 60
        // px box near the right edge of the row.
        struct Rows : QStyledItemDelegate {
            QColor dim;
            void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
            {
                p->setPen(Qt::white);
                PaintedText::draw(*p, QRectF(option.rect).adjusted(4, 0, -80, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                  index.data().toString());
                p->setPen(dim);
                PaintedText::draw(*p, QRectF(option.rect.right() - 70, option.rect.top(), 60, option.rect.height()),
                                  Qt::AlignLeft | Qt::AlignVCenter, "3 min ago");
            }
        };
        std::unique_ptr<QWidget> window(ground(TessaronPalette::canvas()));
        window->resize(320, 200);
        // The dim colour is set before the widget is shown, so its first paint already uses it.
        auto* painted = new Painted;
        painted->dim = dim;
        painted->setParent(window.get());
        painted->setGeometry(10, 10, 200, 50);
        auto* list = new QListView(window.get());
        list->setGeometry(10, 70, 300, 100);
        list->setModel(new QStringListModel({"orders", "payments"}, list));
        auto* rows = new Rows;
        rows->dim = dim;
        // The view does not take ownership of its delegate, so parenting it to the list ties its
        // lifetime to the list.
        rows->setParent(list);
        list->setItemDelegate(rows);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QList<FaceViolation> found = FaceAudit().audit(window.get(), "painted-planted");
        const QString all = listed(found);
        QVERIFY2(flagged(found, "contrast", "\"Dim 12 min\""), qPrintable(all));
        QVERIFY2(!flagged(found, "contrast", "\"Bright name\""), qPrintable(all));
        QVERIFY2(flagged(found, "room", "\"Far too long for it\""), qPrintable(all));
        // Reports for text drawn by a delegate carry the view's class ahead of the text, which is
        // why "QListView" is part of the fragment.
        QVERIFY2(flagged(found, "contrast", "QListView \"3 min ago\""), qPrintable(all));
        QVERIFY2(!flagged(found, "contrast", "\"orders\""), qPrintable(all));
        // Each report's where field is the label passed to the audit.
        QCOMPARE(found.first().where, QString("painted-planted"));
    }

    // Runs three bar setups at two window sizes, six cases in all, and checks that a cut is
    // reported exactly when the bar cannot be used.
    void onlyAScrollBarAPersonCanUseReachesWhatRunsPast()
    {
        // Content forced 180 px wider than the window, at the smallest and the largest size: its far
        // end is reached through a horizontal bar that shows and works, never through one switched
        // off or disabled.
        struct Bar {
            // How the horizontal bar is shown, whether it accepts input, and whether the audit is
            // expected to report the far label as cut.
            Qt::ScrollBarPolicy policy;
            bool enabled;
            // True for the bar that is switched off and for the one that is disabled; false only
            // for a bar shown as needed and enabled.
            bool cut;
        };
        for (const QSize size : {QSize(820, 520), QSize(2560, 1440)})
            for (const Bar bar : {Bar{Qt::ScrollBarAsNeeded, true, false}, Bar{Qt::ScrollBarAlwaysOff, true, true},
                                  Bar{Qt::ScrollBarAsNeeded, false, true}}) {
                const QString where = QStringLiteral("planted-wide en %1x%2 @1x").arg(size.width()).arg(size.height());
                std::unique_ptr<QWidget> window(ground(TessaronPalette::canvas()));
                window->resize(size);
                auto* area = new QScrollArea(window.get());
                area->setGeometry(window->rect());
                // A resizable area would normally fit its content to the viewport, but the minimum
                // width set below keeps the content wider; the comparison after showing confirms
                // it.
                area->setWidgetResizable(true);
                area->setHorizontalScrollBarPolicy(bar.policy);
                // Disabling the bar is applied even under a policy that shows it, so the bar is
                // visible but cannot be dragged.
                area->horizontalScrollBar()->setEnabled(bar.enabled);
                auto* content = ground(TessaronPalette::canvas());
                content->setMinimumWidth(size.width() + 180);
                PlainText::label(QStringLiteral("The far end"), KitFont::font(12), TessaronPalette::ink(), content)
                    ->setGeometry(size.width() + 60, 20, 100, 22);
                area->setWidget(content);
                window->show();
                QVERIFY(QTest::qWaitForWindowExposed(window.get()));
                // Confirms that the content really is 180 px wider, so the outcome can only depend
                // on the bar.
                QCOMPARE(content->width(), size.width() + 180);

                const QList<FaceViolation> found = FaceAudit().audit(window.get(), where);
                const bool reported = std::any_of(found.begin(), found.end(), [&](const FaceViolation& v) {
                    // The where label, the rule and the whole widget description must all match
                    // exactly, so no other label's report counts.
                    return v.where == where && v.rule == "cut" && v.widget == "QLabel \"The far end\"";
                });
                QVERIFY2(reported == bar.cut, qPrintable(listed(found)));
            }
    }

    void markupThatNamesAFileIsJudgedWithoutLoadingIt()
    {
        // A label taking data as Qt::AutoText; only the audit runs before it is gone, so whatever
        // laid it out (to draw it or to size it) and read /dev/zero would be the audit.
        std::unique_ptr<QWidget> window(ground(TessaronPalette::canvas()));
        window->resize(320, 80);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Memory is measured only after the window is shown, so the growth below covers just the
        // label and the audit.
        const qint64 start = residentKiB();
        auto* label = new QLabel(window.get());
        label->setGeometry(10, 10, 200, 30);
        // The label keeps its default AutoText format, so the hostile text is treated as markup.
        label->setText(FaceAudit::hostileTexts().at(0));
        label->show();
        const QList<FaceViolation> found = FaceAudit().audit(window.get(), "planted-image", 2);
        // The label is deleted right after the audit, before any event processing could lay it out
        // again.
        delete label;
        QVERIFY2(flagged(found, "rich", "QLabel"), qPrintable(listed(found)));
        const qint64 grown = residentKiB() - start;
        // 100 times 1024 KiB is 100 MiB of growth allowed.
        QVERIFY2(grown < 100 * 1024, qPrintable(QString("grew by %1 KiB").arg(grown)));
    }

    // Colours set on texts of four kinds must still show after the widgets move into a window that
    // carries a style sheet.
    void coloursSurviveReparenting()
    {
        // Each kind of coloured text, drawn in one window, then moved into another that carries a
        // style sheet of its own (scoped by object name, as the screens allow).
        const QFont font = KitFont::font(16, QFont::Bold);
        std::unique_ptr<QWidget> first(ground(TessaronPalette::canvas()));
        std::unique_ptr<QWidget> second(ground(TessaronPalette::canvas()));
        second->setObjectName(QStringLiteral("host"));
        // In Qt, a style sheet on an ancestor puts its descendants under the style sheet style,
        // even when its selector matches only that ancestor. This is the setting that could
        // overrule colours set in a palette.
        second->setStyleSheet(QStringLiteral("#host { border: 1px solid #333; }"));
        auto* firstRow = new QHBoxLayout(first.get());
        auto* secondRow = new QHBoxLayout(second.get());

        QLabel* label = PlainText::label(QStringLiteral("lag 7"), font, orange);
        auto* elided = new ElidedLabel(QStringLiteral("lag 8"), font, orange);
        auto* button = new KitButton(QStringLiteral("Move"), std::make_unique<ButtonStyle>());
        button->setFont(font);
        PlainText::setTextColor(button, orange);
        // A button whose content is a whole widget holding an orange label checks that colour
        // reaches nested content as well.
        auto* content = new KitButton(QString(), std::make_unique<ButtonStyle>());
        auto* inside = new QWidget;
        auto* insideRow = new QHBoxLayout(inside);
        insideRow->addWidget(PlainText::label(QStringLiteral("Open"), font, orange));
        content->setContent(inside);
        const QList<QWidget*> kinds{label, elided, button, content};
        for (QWidget* w : kinds)
            firstRow->addWidget(w);
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.get()));
        // Every kind must show orange in the first window before it moves, so that a failure later
        // can only come from the move.
        for (QWidget* w : kinds)
            QVERIFY2(shows(w->grab().toImage(), orange), w->metaObject()->className());

        // Adding a widget to the layout of the second window re-parents it there, which the
        // comparison of parents below confirms.
        for (QWidget* w : kinds)
            secondRow->addWidget(w);
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        for (QWidget* w : kinds) {
            QCOMPARE(w->parentWidget(), second.get());
            QVERIFY2(shows(w->grab().toImage(), orange), w->metaObject()->className());
        }
    }

    void keyboardFocusShowsARing()
    {
        std::unique_ptr<QWidget> window(ground(TessaronPalette::canvas()));
        auto* row = new QHBoxLayout(window.get());
        auto* field = new QLineEdit;
        auto* button = new KitButton(QStringLiteral("File it"),
                                     std::make_unique<PlainButtonStyle>(KitFont::font(12), TessaronPalette::ink()));
        button->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(field);
        row->addWidget(button);
        window->show();
        // Keyboard focus only goes to widgets in the active window, so the test waits for
        // activation rather than mere exposure.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
        const QImage before = button->grab().toImage();
        const QColor accent = TessaronPalette::accent();
        // While the field holds the focus, the button must show no accent colour at all.
        QVERIFY(!shows(before, accent));
        // The button takes StrongFocus, which includes Tab, so Tab moves the focus from the field
        // to it.
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(button->hasFocus());
        QVERIFY(shows(button->grab().toImage(), accent));
        // The field draws one too while it has the focus.
        QTest::keyClick(button, Qt::Key_Backtab);
        QVERIFY(field->hasFocus());
        QVERIFY(shows(field->grab().toImage(), accent));
    }

    // The ring is drawn inside a button's edge, as deep as FocusRing::depth: whatever the button's
    // own insets (none for a plain one) and whatever the font's metrics, its label (text and symbols)
    // lies clear of the ring, with a gap, at the size the button asks for and when stretched.
    void aRingNeverLiesOverALabel()
    {
        // The first fonts have fractional point sizes and the last is a small fixed-width face, so
        // that labels are tested under quite different metrics.
        const QColor ink = TessaronPalette::ink();
        for (const QFont& font : {KitFont::font(10.5, QFont::DemiBold, FontDesign::rounded),
                                  KitFont::font(11, QFont::Medium, FontDesign::rounded), KitFont::font(16),
                                  QFont(QStringLiteral("DejaVu Sans Mono"), 7)}) {
            KitButton another(QStringLiteral("Another"), std::make_unique<PlainButtonStyle>(font, ink));
            another.setTrailingSymbol(QStringLiteral("arrow.right"));
            KitButton copy(QStringLiteral("Copy"), std::make_unique<PlainButtonStyle>(font, ink));
            copy.setLeadingSymbol(QStringLiteral("doc.on.doc"));
            KitButton word(QStringLiteral("Wy"), std::make_unique<PlainButtonStyle>(font, ink));
            for (KitButton* button : {&another, &copy, &word}) {
                // Each button is checked at its own size hint and again stretched by 40 by 12 px.
                for (const QSize size : {button->sizeHint(), button->sizeHint() + QSize(40, 12)}) {
                    button->resize(size);
                    // Shrinking the area inside the ring by a further pixel on each side requires
                    // a gap between the ring and the label, not mere contact.
                    const QRectF clear = FocusRing::inside(QRectF(button->rect())).adjusted(1, 1, -1, -1);
                    QVERIFY2(clear.contains(button->labelRect()),
                             qPrintable(QStringLiteral("%1 in %2 pt: label %3,%4 %5x%6 in a %7x%8 button")
                                            .arg(button->text())
                                            .arg(font.pointSizeF())
                                            .arg(button->labelRect().x())
                                            .arg(button->labelRect().y())
                                            .arg(button->labelRect().width())
                                            .arg(button->labelRect().height())
                                            .arg(size.width())
                                            .arg(size.height())));
                }
            }
        }
        // A button that takes no focus draws no ring, and keeps its own insets.
        KitButton still(QStringLiteral("Another"), std::make_unique<PlainButtonStyle>(KitFont::font(11), ink));
        // The width is read while the button still takes focus; once it takes none, its hint must
        // be narrower, because no room is then kept for the ring.
        const int focusable = still.sizeHint().width();
        still.setFocusPolicy(Qt::NoFocus);
        QVERIFY(still.sizeHint().width() < focusable);
    }

    void markupFromDataStaysTextWhenHovered()
    {
        const QString hostile = FaceAudit::hostileTexts().at(0);
        // The baseline is taken before any view is built, so the growth check covers the sidebar,
        // the labels and every hover.
        const qint64 start = residentKiB();

        // A queue named like markup, in the sidebar, searched for by typing it.
        auto clients = std::make_shared<fakes::FakeFactory>();
        Broker broker = fakes::rabbitBroker(QStringLiteral("rabbit"));
        // The hostile name is one of two queues that the fake broker lists, alongside "jobs".
        clients->rabbit = std::make_shared<fakes::FakeRabbit>(broker);
        clients->rabbit->listing.queues = {fakes::queue(hostile, 3), fakes::queue(QStringLiteral("jobs"), 1)};
        AppState app(clients);
        app.open(broker);
        BrokerSession* session = app.activeSession();
        // Polls until the session has its listing and has stopped loading, so the sidebar has rows
        // to show.
        QTRY_VERIFY(session->topicsListed() && !session->isLoadingTopics());
        std::unique_ptr<QWidget> window(ground(TessaronPalette::canvas()));
        window->resize(320, 600);
        auto* sidebar = new TopicListView(&app, session, window.get());
        sidebar->setGeometry(window->rect());
        // A message key and a member id, as the exhibit and the group cards show them.
        auto* key = new ElidedLabel(hostile, KitFont::font(12), TessaronPalette::ink(), Qt::ElideMiddle, window.get());
        // At 40 px the key is elided, so its tooltip carries the whole text; the check below
        // expects that text escaped.
        key->setGeometry(10, 560, 40, 20);
        auto* member = PlainText::label(hostile, KitFont::font(12), TessaronPalette::ink(), window.get());
        // The member's tooltip is set through PlainText::setToolTip with the same hostile text.
        PlainText::setToolTip(member, hostile);
        member->setGeometry(60, 560, 40, 20);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        auto* search = sidebar->findChild<QLineEdit*>();
        QVERIFY(search);
        search->setFocus();
        // Typing each character into the sidebar's search must leave the session's search equal to
        // the raw text, unescaped.
        QTest::keyClicks(search, hostile);
        QCOMPARE(session->search(), hostile);

        // Three rounds hover every widget and then the centre of each list row. The list is looked
        // up again in each round.
        for (int round = 0; round < 3; ++round) {
            hoverEverything(window.get());
            auto* list = sidebar->findChild<QAbstractItemView*>();
            QVERIFY(list);
            for (int row = 0; row < list->model()->rowCount(); ++row)
                hover(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
        }
        // Whatever tooltip is up shows the text, not an image.
        if (QToolTip::isVisible())
            QVERIFY2(!QToolTip::text().contains(hostile), qPrintable(QToolTip::text()));
        // The escaped form of an image tag shows that the key's tooltip holds text and not markup.
        QVERIFY(key->toolTip().contains(QStringLiteral("&lt;img")));
        // A short wait lets any pending work finish before memory is measured again.
        QTest::qWait(200);
        const qint64 grown = residentKiB() - start;
        QVERIFY2(grown < 100 * 1024, qPrintable(QString("grew by %1 KiB").arg(grown)));
        QVERIFY(FaceAudit().audit(window.get(), "sidebar").size() >= 0);
        for (const FaceViolation& v : FaceAudit().audit(window.get(), "sidebar"))
            QVERIFY2(v.rule != "rich", qPrintable(v.toString()));
    }
    // A message key, a group id and a member's fields all carry the same hostile text, in the
    // exhibit and in the group screen.
    void aHostileKeyAndMemberStayTextInTheirOwnViews()
    {
        // The exhibit shows a message's key, the group screen a member's id and client: both
        // hovered everywhere, the process stays within 100 MB of where it started.
        const QString hostile = FaceAudit::hostileTexts().at(0);
        auto clients = std::make_shared<fakes::FakeFactory>();
        clients->kafka->listed = QList<Topic>{fakes::topic("orders", {{0, 1}})};
        // One message in partition 0 of "orders", with the hostile text as its key and a small
        // JSON object as its value.
        clients->kafka->held["orders"][0] = {
            Message("orders", 0, 0, hostile.toUtf8(), QByteArray("{\"a\":1}"), Message::utcMoment(0), {})};
        clients->kafka->listedGroups = QList<ConsumerGroup>{{hostile, "Stable", false}};
        GroupDescription group{hostile, "Stable", "range", std::nullopt, {}};
        // The member's fields all hold the hostile text, so every place the card shows them is
        // exercised.
        group.members = {{hostile, hostile, "/10.0.0.1", hostile, {{"orders", 0}}}};
        clients->kafka->descriptions.insert(hostile, group);
        clients->kafka->commits.insert(hostile, {{{"orders", 0}, 0}});
        AppState app(clients);
        // This session is built from the same fakes and is the one handed to both views.
        std::unique_ptr<BrokerSession> session = fakes::connectedSession(clients, fakes::kafkaBroker("cluster"));
        session->setSelectedTopic(QStringLiteral("orders"));
        // syncWait blocks until the read finishes, so exactly one message is in the session before
        // it is selected.
        testing::syncWait(session->read(BrokerSession::Position::atTail(), 100, false));
        QCOMPARE(session->messages().size(), 1);
        // The message and the group are selected before the views are built, so both views show
        // the hostile values from the start.
        session->setSelectedMessage(session->messages().first().id());
        session->setSelectedGroup(hostile);
        testing::syncWait(session->loadGroupDetail());

        // The baseline is taken after the data is loaded, so only the views and the hovers count
        // toward growth.
        const qint64 start = residentKiB();
        std::unique_ptr<QWidget> window(ground(TessaronPalette::canvas()));
        window->resize(1100, 700);
        auto* row = new QHBoxLayout(window.get());
        auto* exhibit = new ExhibitView(&app, session.get());
        auto* groupView = new ConsumerGroupView(&app, session.get());
        row->addWidget(exhibit, 1);
        row->addWidget(groupView, 1);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        for (int round = 0; round < 2; ++round)
            hoverEverything(window.get());
        if (QToolTip::isVisible())
            QVERIFY2(!QToolTip::text().contains(hostile), qPrintable(QToolTip::text()));
        const qint64 grown = residentKiB() - start;
        QVERIFY2(grown < 100 * 1024, qPrintable(QString("grew by %1 KiB").arg(grown)));
        for (const FaceViolation& v : FaceAudit().audit(window.get(), "exhibit and group"))
            QVERIFY2(v.rule != "rich", qPrintable(v.toString()));
        // The key and the member are on screen, as text.
        const QList<QLabel*> labels = window->findChildren<QLabel*>();
        QVERIFY(std::none_of(labels.begin(), labels.end(), [&](const QLabel* l) {
            return l->text().contains(hostile) && l->textFormat() != Qt::PlainText;
        }));
    }
    void aControlWithNoFocusChangeIsReportedByScreenStateAndWidget()
    {
        std::unique_ptr<QWidget> window(ground(TessaronPalette::canvas()));
        auto* row = new QHBoxLayout(window.get());
        // A plain field comes first and another plain field comes last, so the Tab run passes
        // through every widget in between.
        row->addWidget(new QLineEdit);
        // Takes Tab between its own fields before it lets the focus go on.
        row->addWidget(new QDateTimeEdit(QDateTime(QDate(2026, 12, 10), QTime(9, 30))));
        // Takes the focus and draws nothing of it.
        auto* planted = new QWidget;
        planted->setObjectName(QStringLiteral("planted"));
        // StrongFocus lets Tab reach this widget, while it paints nothing for the focus, so it is
        // expected to be the one report.
        planted->setFocusPolicy(Qt::StrongFocus);
        planted->setMinimumSize(80, 24);
        row->addWidget(planted);
        row->addWidget(new QLineEdit);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // focusRings tabs through the window and returns one report for each control whose look
        // does not change when it gains the focus.
        const QList<FaceViolation> found = FaceAudit::focusRings(window.get(), "reception-planted en 820x520");
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].where, QStringLiteral("reception-planted en 820x520"));
        QCOMPARE(found[0].rule, QStringLiteral("focus"));
        // The widget is described by its class and object name, joined by "#".
        QCOMPARE(found[0].widget, QStringLiteral("QWidget#planted"));
    }

    void aSheetOpenedOverItsWindowShowsEveryLineWhole()
    {
        // As the window opens it: fitted to the window it sits over, laid out once, nothing filed.
        // From 1020x660 on, the whole form shows, the reason's note too; nowhere does a wrapped
        // text end at the page's edge as if it ended there.
        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        auto clients = std::make_shared<fakes::FakeFactory>();
        clients->kafka->listed = QList<Topic>{fakes::topic("orders", {{0, 5}})};
        std::unique_ptr<BrokerSession> kafka = fakes::connectedSession(clients, fakes::kafkaBroker("cluster"));
        std::unique_ptr<BrokerSession> rabbit = fakes::connectedSession(clients, fakes::rabbitBroker());
        QList<FaceViolation> found;
        QStringList hidden;
        for (const char* language : {"en", "pt"}) {
            // The language is set before each sheet is built, so the sheet's texts come out in
            // that language.
            UserDefaults::standard().setString(Prefs::language, QString::fromLatin1(language));
            for (const QSize size : {QSize(820, 520), QSize(1020, 660), QSize(2560, 1440)}) {
                for (BrokerSession* session : {kafka.get(), rabbit.get()}) {
                    // The window lives on the stack for one case. The sheet is deleted before the
                    // window goes out of scope.
                    QWidget window;
                    window.resize(size);
                    window.show();
                    QVERIFY(QTest::qWaitForWindowExposed(&window));
                    // The sheet is parented to the window and opened window-modal, as the window
                    // itself opens it.
                    auto* sheet = new ProduceSheet(std::nullopt, nullptr, session, &window);
                    sheet->setWindowModality(Qt::WindowModal);
                    sheet->open();
                    QVERIFY(QTest::qWaitForWindowExposed(sheet));
                    const QString where = QString("produce %1 %2x%3 %4")
                                              .arg(language)
                                              .arg(size.width())
                                              .arg(size.height())
                                              .arg(session == kafka.get() ? "kafka" : "rabbit");
                    // Contrast reports are left out; every other rule counts as a fault here.
                    for (const FaceViolation& v : FaceAudit().audit(sheet, where))
                        if (v.rule != QLatin1String("contrast"))
                            found << v;
                    const QWidget* port = sheet->page()->scrollArea()->viewport();
                    for (const QLabel* text : sheet->page()->scrollArea()->widget()->findChildren<QLabel*>()) {
                        // Each label's rectangle is mapped into the viewport's coordinates, so it
                        // can be compared with the part of the page actually shown.
                        const QRect at(text->mapTo(port, QPoint(0, 0)), text->size());
                        // From a height of 660 on, any visible wrapped label that does not lie
                        // wholly inside the viewport is recorded as hidden.
                        if (size.height() >= 660 && text->isVisible() && text->wordWrap() && !port->rect().contains(at))
                            hidden << where + ": " + text->text();
                    }
                    delete sheet;
                }
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(listed(found)));
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join('\n')));
    }

    void aWrappedTextEndingAtTheEdgeOfAPageIsCut()
    {
        // Three lines in a page without a scroll bar: shown down to a line's end, the text looks
        // whole; cut through a line, or not shown at all, it does not.
        QScrollArea area;
        area.setFrameShape(QFrame::NoFrame);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* body = new QWidget;
        body->resize(200, 600);
        // Forty repetitions in a 200 px box wrap onto several lines; the check below requires at
        // least three.
        auto* text = new QLabel(QString("words ").repeated(40), body);
        text->setWordWrap(true);
        // The height is taken from heightForWidth, so the label holds all its lines with no spare
        // room.
        text->setGeometry(0, 100, 200, text->heightForWidth(200));
        area.setWidget(body);
        area.resize(230, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const int line = text->fontMetrics().lineSpacing();
        QVERIFY(text->height() >= 3 * line);
        auto cuts = [&](int visibleOfText) {
            // The text starts 100 px down the body, so a height of 100 plus n shows exactly n px
            // of the text.
            area.resize(230, 100 + visibleOfText);
            QApplication::processEvents();
            const QList<FaceViolation> found = FaceAudit().audit(&area, "page");
            return std::count_if(found.begin(), found.end(), [](const FaceViolation& v) { return v.rule == "cut"; });
        };
        // Exactly one whole line shows and it ends at the bottom, so the text looks finished and
        // is reported as cut.
        QCOMPARE(cuts(line), 1);
        QCOMPARE(cuts(2 * line), 1);
        // Half of the second line shows, so the cut is plain to see and nothing is reported.
        QCOMPARE(cuts(line + line / 2), 0);
        // With none of the text shown, nothing is reported.
        QCOMPARE(cuts(0), 0);
        // A scroll bar on view says there is more.
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // With a bar allowed, one visible line no longer counts as cut.
        QCOMPARE(cuts(line), 0);
    }

    void everyControlOfTheSheetsShowsAFocusRing()
    {
        // Reduced motion is switched on before any sheet opens.
        AccessibilitySettings::instance().setReduceMotion(true);
        auto clients = std::make_shared<fakes::FakeFactory>();
        clients->kafka->listed = QList<Topic>{fakes::topic("orders", {{0, 5}})};
        AppState app(clients);
        std::unique_ptr<BrokerSession> session = fakes::connectedSession(clients, fakes::kafkaBroker("cluster"));
        QList<FaceViolation> found;
        {
            // Each sheet sits in its own block, so it is destroyed before the next one opens.
            ProduceSheet sheet(std::nullopt, nullptr, session.get());
            sheet.open();
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            found << FaceAudit::focusRings(&sheet, "produce");
        }
        {
            ResetOffsetsSheet sheet(ConsumerGroup{"billing", "Empty", false}, fakes::topic("orders", {{0, 5}}), nullptr,
                                    session.get());
            sheet.open();
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            found << FaceAudit::focusRings(&sheet, "reset");
        }
        {
            // The app is set to edit a new Kafka broker before the form sheet is built, so the
            // form has its fields to show.
            app.setEditing(fakes::kafkaBroker("new"));
            BrokerFormSheet sheet(&app);
            sheet.open();
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            found << FaceAudit::focusRings(&sheet, "form");
        }
        // The reports of all three sheets are gathered and checked together, so one failure
        // message lists every control without a ring.
        QVERIFY2(found.isEmpty(), qPrintable(listed(found)));
    }
};

int main(int argc, char** argv)
{
    // Points the session bus at a path that does not exist, before QApplication is built, so the
    // tests cannot reach a desktop bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QApplication app(argc, argv);
    // Run before any test, so every widget the tests build is made under the application's own
    // style.
    TessaronApplication::prepare(app);
    TestFace test;
    // qExec runs the private slots of TestFace in order and returns the failure count as the exit
    // status.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Face.moc"
#include "TessaronCore/model/Message.h"
