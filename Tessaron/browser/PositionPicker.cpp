/*
 * Shows the session's current read position as a pill-shaped button, and clicking it opens a menu
 * offering the latest messages, the beginning, or a moment in time. Choosing a position starts a
 * detached read of one page (messagesPerRead) through BrokerSession::read. The moment choice opens
 * MomentPopover, a date-time editor whose "Go there" button emits go, which reaches goThere.
 * m_chosen keeps the last minute picked across openings. The caption follows the session's
 * positionChanged signal, not the choice, so it changes only once the session reports a new
 * position.
 */
#include "Tessaron/browser/PositionPicker.h"
#include "Tessaron/kit/FocusRing.h"

#include "Tessaron/browser/BrowserStyle.h"
#include "Tessaron/browser/RelativeTime.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/kit/PrimaryButtonStyle.h"
#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/InterfaceLocale.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/l10n/MomentStyles.h"
#include "TessaronCore/prefs/Preferences.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/SymbolView.h"
#include "VelkinUI/Symbols.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace tessaron {

using namespace BrowserStyle;

namespace {
// The picker shows hours and minutes only: what is read is the minute shown, from its start.
QDateTime startOfMinute(const QDateTime& moment)
{
    // The copy keeps the date and time spec, and only the time is replaced.
    QDateTime start = moment;
    // QTime(h, m) zeroes seconds and milliseconds, so 14:37:52.310 becomes 14:37:00.000.
    start.setTime(QTime(moment.time().hour(), moment.time().minute()));
    return start;
}
} // namespace

MomentPopover::MomentPopover(QWidget* parent)
    : PopoverFrame(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(
        label(loc("Read from a moment"), KitFont::font(13, QFont::Bold, FontDesign::rounded), TessaronPalette::ink()));
    auto* why = label(loc("Kafka indexes by timestamp, so this is a real seek — the broker answers with the offset. It "
                          "is not a scan."),
                      KitFont::font(11), white(0.55));
    why->setWordWrap(true);
    why->setFixedWidth(290);
    column->addWidget(why);
    m_picker = new QDateTimeEdit;
    m_picker->setCalendarPopup(true);
    // Month names, order and clock as the interface's language writes them, not the system's.
    const QLocale locale = L10n::interfaceLocale();
    m_picker->setLocale(locale);
    // The two locale formats are joined by two spaces, and neither shows seconds, which fits the
    // minute that startOfMinute reads from.
    m_picker->setDisplayFormat(MomentStyles::abbreviatedDateFormat(locale) + QStringLiteral("  ")
                               + MomentStyles::shortTimeFormat(locale));
    m_picker->setFont(KitFont::font(11));
    m_picker->setAccessibleName(loc("Read from a moment"));
    // The calendar that pops up from it: its month buttons named, the days of the months either
    // side legible (Qt draws them in the disabled text colour).
    QCalendarWidget* calendar = m_picker->calendarWidget();
    QPalette days = calendar->palette();
    days.setColor(QPalette::Disabled, QPalette::Text, TessaronPalette::legible(white(0.45)));
    calendar->setPalette(days);
    for (const auto& [name, title] : {std::pair{"qt_calendar_prevmonth", loc("Previous month")},
                                      std::pair{"qt_calendar_nextmonth", loc("Next month")}}) {
        // These are Qt's internal child names, and if a button is not found the if skips it
        // without error.
        if (auto* button = calendar->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
            button->setAccessibleName(title);
            button->setToolTip(title);
        }
    }
    column->addWidget(m_picker, 0, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_go = new KitButton(loc("Go there"), std::make_unique<PrimaryButtonStyle>());
    // The click is forwarded as the popover's go signal, and PositionPicker connects that signal
    // to goThere.
    connect(m_go, &KitButton::clicked, this, &MomentPopover::go);
    row->addWidget(m_go);
    column->addLayout(row);
}

PositionPicker::PositionPicker(BrokerSession* session, QWidget* parent)
    : QAbstractButton(parent)
    , m_session(session)
    , m_chosen(startOfMinute(RelativeTime::now().toLocalTime()))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    new FocusRing(this);
    const QColor tint = neutral();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 5, 9, 5);
    row->setSpacing(5);
    row->addWidget(new SymbolView(QStringLiteral("scope"), 9, tint));
    m_caption = label(QString(), KitFont::font(10.5, QFont::DemiBold, FontDesign::rounded), tint);
    row->addWidget(m_caption);
    row->addWidget(new SymbolView(QStringLiteral("chevron.down"), 6.5, tint));
    // Clicks pass through the children to the button itself, so QAbstractButton::clicked fires
    // wherever the pill is pressed.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_menu = new QMenu(this);
    m_popover = new MomentPopover(this);
    connect(m_popover, &MomentPopover::go, this, &PositionPicker::goThere);
    // Edits are kept only while the popover is open, and they update m_chosen even if "Go there"
    // is never pressed, so the next opening shows the last edit.
    connect(m_popover->picker(), &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& moment) {
        if (m_popover->isVisible())
            m_chosen = startOfMinute(moment);
    });
    connect(this, &QAbstractButton::clicked, this, &PositionPicker::openMenu);
    // Reads started elsewhere also move the position, and this keeps the caption in step with
    // them.
    connect(session, &BrokerSession::positionChanged, this, &PositionPicker::refresh);
    refresh();
}

QString PositionPicker::caption() const { return m_caption->text(); }

void PositionPicker::refresh()
{
    // m_session is a QPointer, and once the session is gone the last caption stays.
    if (!m_session)
        return;
    m_caption->setText(m_session->position().label());
    setAccessibleName(m_caption->text());
    // sizeHint comes from the layout, so a longer or shorter caption must re-query the geometry.
    updateGeometry();
}

QSize PositionPicker::sizeHint() const { return layout()->sizeHint(); }

void PositionPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = neutral();
    // The half-pixel inset puts the 1-pixel pen on pixel centres, and a radius of half the height
    // gives fully round ends.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(withOpacity(tint, 0.12));
    painter.setPen(QPen(withOpacity(tint, 0.3), 1));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    if (FocusRing::shownOn(this))
        FocusRing::draw(painter, QRectF(rect()), height() / 2.0);
}

void PositionPicker::openMenu()
{
    if (!m_session)
        return;
    // The menu is rebuilt on each open so the check mark matches the position at that moment.
    m_menu->clear();
    const BrokerSession::Position::Case current = m_session->position().which();
    // The choices are checkable, so assistive technology reads the current one as checked; the
    // other one's blank icon keeps the style from drawing an empty check box beside it.
    const QIcon symbol = Symbols::icon(QStringLiteral("checkmark"), 12, TessaronPalette::ink());
    const QSize side(m_menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_menu),
                     m_menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_menu));
    QIcon check;
    // Pixmaps at 1x and 2x keep the icon sharp on high-density screens. The Off state is blank and
    // the On state shows the checkmark, and QIcon picks between them by the action's checked
    // state.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap blank(side * ratio);
        blank.setDevicePixelRatio(ratio);
        blank.fill(Qt::transparent);
        check.addPixmap(blank, QIcon::Normal, QIcon::Off);
        check.addPixmap(symbol.pixmap(side, ratio), QIcon::Normal, QIcon::On);
    }
    const auto choice = [&](const QString& title, BrokerSession::Position::Case position) {
        // The position is captured by value, so each action reads from its own choice.
        QAction* action = m_menu->addAction(title, this, [this, position] { readFrom(position); });
        action->setCheckable(true);
        action->setChecked(current == position);
        action->setIcon(check);
    };
    choice(loc("The latest"), BrokerSession::Position::tail);
    choice(loc("The beginning"), BrokerSession::Position::beginning);
    m_menu->addSeparator();
    m_menu->addAction(loc("At a moment in time…"), this, &PositionPicker::openPopover);
    // The menu opens 2 pixels below the button's bottom-left corner.
    m_menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

void PositionPicker::openPopover()
{
    // The date is set before popUp, so the dateTimeChanged handler ignores this programmatic
    // change while the popover is still hidden.
    m_popover->picker()->setDateTime(m_chosen);
    m_popover->popUp(this);
    m_popover->picker()->setFocus();
}

void PositionPicker::readFrom(int position)
{
    if (!m_session)
        return;
    // Any value other than beginning maps to the tail, and openMenu passes only tail or beginning.
    const BrokerSession::Position from = position == BrokerSession::Position::beginning
        ? BrokerSession::Position::atBeginning()
        : BrokerSession::Position::atTail();
    // The task is not awaited, and the result arrives through the session.
    startDetached(m_session->read(from, BrokerSession::messagesPerRead(), false));
}

void PositionPicker::goThere()
{
    // Rounding is applied again here, and hiding happens before the session check so the popover
    // closes even when the session is gone.
    m_chosen = startOfMinute(m_popover->picker()->dateTime());
    m_popover->hide();
    if (!m_session)
        return;
    startDetached(m_session->read(BrokerSession::Position::atTime(m_chosen), BrokerSession::messagesPerRead(), false));
}

} // namespace tessaron
