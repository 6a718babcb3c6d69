/*
 * Sizes and paints each sidebar row for a view over SidebarModel, and maps a point within a row to
 * the part under it for tooltips. Heights are fixed for each kind except facts, whose height
 * follows how many lines their reason wraps to at the viewport's width. Every painter starts from
 * cardRect, the row's inset card. Topic rows share one TopicGeometry between painting and hit
 * testing, so the pin, warning and badge respond where they are drawn. When the parent is a
 * SidebarListView, hover amounts, keyboard focus and reorder offsets come from it; otherwise hover
 * follows the option's mouse-over state.
 */
#include "Tessaron/workspace/SidebarRows.h"
#include "Tessaron/kit/FocusRing.h"
#include "Tessaron/kit/PlainText.h"
#include "VelkinUI/PaintedText.h"

#include "Tessaron/kit/TopicQuip.h"
#include "Tessaron/state/BrokerSession.h"
#include "Tessaron/workspace/SidebarModel.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/workspace/TextWrap.h"
#include "Tessaron/kit/ViewMotion.h"
#include "VelkinUI/AnimatedValue.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/KitFont.h"
#include "VelkinUI/Symbols.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace tessaron {

using namespace TessaronPalette;
using Sidebar::Entry;
using Part = SidebarRowDelegate::Part;

namespace {

constexpr int listPadX = 10;   // the list's own inset
constexpr int factInsetX = 10; // the "Can't see" section's extra inset
constexpr int rowGap = 1;      // between rows
// Row layout in points: padding inside the card before and after the content, vertical padding,
// the gap between parts, and the width of the icon box.
constexpr double padLead = 10, padTrail = 8, padY = 4, gap = 6, iconBox = 14;

void paintSymbol(QPainter& painter, const QString& name, QPointF centre, double size, const QColor& color)
{
    // The symbol is centred on the point through a box that Symbols::boxForSize builds for the
    // size.
    Symbols::paint(painter, name, Symbols::boxForSize(centre, size), color);
}

// Line heights are rounded up, so stacked lines land on whole points and row heights stay whole
// numbers.
double lineHeight(const QFont& font) { return std::ceil(QFontMetricsF(font).height()); }

QString badgeText(const Topic& topic) { return Sidebar::badgeText(topic); }

void fillCard(QPainter& p, const QRectF& card, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(card, 6, 6);
}

void focusRing(QPainter& p, const QRectF& card) { FocusRing::draw(p, card, 6); }

} // namespace

SidebarRowDelegate::SidebarRowDelegate(SidebarModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_heading(KitFont::font(9, QFont::Bold, FontDesign::standard, 0.8))
    , m_name(KitFont::font(12))
    , m_nameSelected(KitFont::font(12, QFont::DemiBold))
    , m_badge(KitFont::font(9, QFont::Medium, FontDesign::monospaced))
    , m_stateBadge(KitFont::font(8, QFont::Black, FontDesign::monospaced, 0.4))
    , m_missingNote(KitFont::font(9.5))
    , m_factSubject(KitFont::font(11, QFont::DemiBold, FontDesign::rounded))
    , m_factReason(KitFont::font(9.5, QFont::Normal, FontDesign::rounded))
    , m_unpin(KitFont::font(9, QFont::DemiBold))
{
    // Topic and group rows are the name's line height (at least 16, the pin box) plus 4 above and
    // below, plus the row gap. A 15.2-point line rounds up to 16, giving 8 + 16 + 1 = 25.
    m_rowHeight = int(padY * 2 + std::max(lineHeight(m_name), 16.0)) + rowGap;
    // Missing-pin rows stack the name and the smaller note 1 point apart.
    m_missingHeight = int(padY * 2 + lineHeight(m_name) + 1 + lineHeight(m_missingNote)) + rowGap;
    // Headings put 2 points above and 3 below their text; each row's section gap, spaceAbove, is
    // added in sizeHint.
    m_headingHeight = int(2 + lineHeight(m_heading) + 3) + rowGap;
}

double SidebarRowDelegate::rowWidth() const
{
    auto* view = qobject_cast<QAbstractItemView*>(parent());
    // Without a view as parent, a width of 280 is assumed.
    return view ? view->viewport()->width() : 280;
}

QStringList SidebarRowDelegate::reasonLines(const QString& reason, double width) const
{
    // simplified() folds newlines and runs of whitespace into single spaces, so a multi-line
    // reason wraps as one paragraph.
    return TextWrap::lines(reason.simplified(), m_factReason, width, 2, Qt::ElideRight);
}

QSize SidebarRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const Entry& e = m_model->entry(index.row());
    const int width = int(rowWidth());
    switch (e.kind) {
    case Entry::heading:
        return {width, m_headingHeight + e.spaceAbove};
    case Entry::topic:
    case Entry::group:
        return {width, m_rowHeight};
    case Entry::missingPin:
        return {width, m_missingHeight};
    case Entry::fact: {
        const Unobservable& fact = m_model->content().facts.at(e.index);
        // The fact's text width is the row width less both insets on each side and the 18 points
        // that paintFact takes (9 on each side). A width of 300 gives 300 - 40 - 18 = 242, and the
        // width never falls below 40.
        const double textWidth = width - 2 * (listPadX + factInsetX) - 18;
        const auto lines = reasonLines(fact.reason, std::max(40.0, textWidth));
        // The height is 6 points, then the subject line, then, if there are reason lines, 2 points
        // plus one reason line height each, then 6 points. It is rounded up and the row gap is
        // added.
        const double h =
            6 + lineHeight(m_factSubject) + (lines.isEmpty() ? 0 : 2 + lines.size() * lineHeight(m_factReason)) + 6;
        return {width, int(std::ceil(h)) + rowGap};
    }
    }
    return {width, m_rowHeight};
}

QRectF SidebarRowDelegate::cardRect(const QRect& rowRect, const Entry& e) const
{
    // Facts sit 10 points further in than the other rows.
    const int inset = listPadX + (e.section == Entry::cantSee ? factInsetX : 0);
    // The card leaves the row gap empty at the bottom, which gives the 1-point space between
    // cards.
    QRectF card = QRectF(rowRect).adjusted(inset, 0, -inset, -rowGap);
    if (e.kind == Entry::heading)
        card.setTop(card.top() + e.spaceAbove);
    return card;
}

// The parts are laid out from the right, inside the trailing padding: badge, then the optional
// warning, then the pin box. The name ends where the pin box ends, because the pin only shows on
// hover, and paintTopic then shortens the name.
SidebarRowDelegate::TopicGeometry SidebarRowDelegate::topicGeometry(const QRectF& card, const Topic& topic) const
{
    TopicGeometry g;
    g.card = card;
    const double cy = card.center().y();
    g.icon = QRectF(card.left() + padLead, cy - 7, iconBox, 14);
    double right = card.right() - padTrail;
    const QFontMetricsF bm(m_badge);
    // The badge is its text's width plus 10 (5 on each side), and the font's height plus 2.
    const double bw = bm.horizontalAdvance(badgeText(topic)) + 10;
    const double bh = bm.height() + 2;
    g.badge = QRectF(right - bw, cy - bh / 2, bw, bh);
    right = g.badge.left() - gap;
    // The warning slot exists only for under-replicated or offline topics. Otherwise it stays a
    // null rectangle, which partAt and paintTopic both test for.
    if (topic.hasUnderReplicated() || topic.hasOffline()) {
        g.warning = QRectF(right - 10, cy - 5, 10, 10);
        right = g.warning.left() - gap;
    }
    g.pin = QRectF(right - 16, cy - 8, 16, 16);
    g.name = QRectF(g.icon.right() + gap, card.top(), 0, card.height());
    g.name.setRight(right);
    return g;
}

QRectF SidebarRowDelegate::unpinRect(const QRectF& card) const
{
    const QFontMetricsF fm(m_unpin);
    const double w = fm.horizontalAdvance(L10n::t("Unpin")) + 12;
    const double h = fm.height() + 4;
    // The capsule is right-aligned to the trailing padding and centred vertically, and is the
    // word's width plus 12.
    return QRectF(card.right() - padTrail - w, card.center().y() - h / 2, w, h);
}

Part SidebarRowDelegate::partAt(const QModelIndex& index, const QRect& rect, const QPoint& point, bool hovered) const
{
    if (!index.isValid())
        return Part::none;
    const Entry& e = m_model->entry(index.row());
    const QRectF card = cardRect(rect, e);
    if (e.kind == Entry::topic) {
        const TopicGeometry g = topicGeometry(card, m_model->content().topicAt(e));
        // The pin is tested first, and only while the row is hovered, since it is invisible
        // otherwise. Then come the warning and the badge, whose hit areas grow by 3 points up and
        // down (the warning also by 2 points on each side) to ease pointing.
        if (hovered && g.pin.contains(point))
            return Part::pinButton;
        if (!g.warning.isNull() && g.warning.adjusted(-2, -3, 2, 3).contains(point))
            return Part::underReplicated;
        if (g.badge.adjusted(0, -3, 0, 3).contains(point))
            return Part::countBadge;
        return Part::row;
    }
    if (e.kind == Entry::missingPin && hovered && unpinRect(card).contains(point))
        return Part::unpinButton;
    // Groups, facts and missing pins away from the Unpin capsule count as the row; headings have
    // no part.
    return e.kind == Entry::heading ? Part::none : Part::row;
}

void SidebarRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // An index past the current rows paints nothing.
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    const Entry& e = m_model->entry(index.row());
    auto* list = qobject_cast<const SidebarListView*>(parent());
    const QString key = m_model->content().key(e);
    // With the list, hover is a fraction from 0 to 1 that can animate; without it, hover is 0 or 1
    // from the style option.
    const double hovered = list ? list->hoverAmount(key) : (option.state & QStyle::State_MouseOver ? 1.0 : 0.0);
    // The focus ring is drawn only while the list shows a keyboard cursor, so focus alone gives no
    // ring.
    const bool focused = (option.state & QStyle::State_HasFocus) && list && list->showsKeyboardCursor();
    // The save and restore around the switch confine the translation and opacity to this row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // While the list reorders, each row is shifted and faded by its key, so the animation follows
    // a row by identity rather than by position.
    if (list && list->isReordering()) {
        painter->translate(0, list->rowShift(key));
        painter->setOpacity(list->rowOpacity(key));
    }
    switch (e.kind) {
    case Entry::heading:
        paintHeading(*painter, option.rect, e);
        break;
    case Entry::topic:
        paintTopic(*painter, option.rect, e, hovered, focused);
        break;
    case Entry::group:
        paintGroup(*painter, option.rect, e, hovered, focused);
        break;
    case Entry::missingPin:
        paintMissingPin(*painter, option.rect, e, hovered, focused);
        break;
    case Entry::fact:
        paintFact(*painter, option.rect, e);
        break;
    }
    painter->restore();
}

void SidebarRowDelegate::paintHeading(QPainter& p, const QRect& rect, const Entry& e) const
{
    QColor tint;
    switch (e.section) {
    case Entry::pinned:
        tint = mint();
        break;
    case Entry::deadLetters:
    case Entry::cantSee:
        tint = amber();
        break;
    case Entry::topics:
        tint = accent();
        break;
    case Entry::groups:
        tint = lavender();
        break;
    }
    // The heading's text and rule sit 8 points in from the card's sides.
    const QRectF card = cardRect(rect, e).adjusted(8, 2, -8, -3);
    const QString text = m_model->headingText(e.section).toUpper();
    const QFontMetricsF fm(m_heading);
    const double w = fm.horizontalAdvance(text);
    p.setFont(m_heading);
    p.setPen(withOpacity(tint, 0.85));
    PaintedText::draw(p, QRectF(card.left(), card.top(), w + 1, card.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    // A hairline rule runs from 7 points after the text to the card's right edge, only if room
    // remains.
    const double ruleX = card.left() + w + 7;
    if (ruleX < card.right())
        p.fillRect(QRectF(ruleX, std::round(card.center().y()), card.right() - ruleX, 1), white(0.07));
}

void SidebarRowDelegate::paintTopic(QPainter& p, const QRect& rect, const Entry& e, double hover, bool focused) const
{
    const Topic& topic = m_model->content().topicAt(e);
    const bool selected = m_model->isSelected(e);
    const bool pinned = m_model->isPinned(topic.name);
    const TopicGeometry g = topicGeometry(cardRect(rect, e), topic);
    // Selection comes before hover: a selected card keeps its accent tint, and hover tints only
    // unselected cards, scaled by the amount (hover 0.5 gives 3 percent white).
    if (selected)
        fillCard(p, g.card, withOpacity(accent(), 0.28));
    else if (hover > 0)
        fillCard(p, g.card, white(0.06 * hover));
    if (focused)
        focusRing(p, g.card);
    const bool dead = topic.looksLikeDeadLetter();
    // Topics that look like dead letters get an amber triangle instead of the tray.
    paintSymbol(p, dead ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("tray.full"),
                g.icon.center(), 10, dead ? amber() : accent());
    QRectF name = g.name;
    if (hover > 0) {
        // The pin button fades in and out with the hover look.
        name.setRight(g.pin.left() - 4);
        // The painter's opacity is multiplied, not replaced, so a row faded during a reorder stays
        // faded.
        const double opacity = p.opacity();
        p.setOpacity(opacity * hover);
        paintSymbol(p, pinned ? QStringLiteral("pin.slash.fill") : QStringLiteral("pin.fill"), g.pin.center(), 9,
                    pinned ? muted() : mint());
        p.setOpacity(opacity);
    }
    const QFont& font = selected ? m_nameSelected : m_name;
    p.setFont(font);
    p.setPen(white(selected ? 1.0 : 0.9));
    PaintedText::draw(p, name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(font).elidedText(topic.name, Qt::ElideMiddle, std::max(0.0, name.width())));
    if (!g.warning.isNull())
        paintSymbol(p, QStringLiteral("exclamationmark.triangle.fill"), g.warning.center(), 8, amber());
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.06));
    p.drawRoundedRect(g.badge, g.badge.height() / 2, g.badge.height() / 2);
    p.setFont(m_badge);
    // The badge text is brighter on a selected row.
    p.setPen(selected ? white(0.95) : legible(white(0.5)));
    PaintedText::draw(p, g.badge, Qt::AlignCenter, badgeText(topic));
}

void SidebarRowDelegate::paintGroup(QPainter& p, const QRect& rect, const Entry& e, double hover, bool focused) const
{
    const ConsumerGroup& group = m_model->content().groups.at(e.index);
    const bool selected = m_model->isSelected(e);
    const QRectF card = cardRect(rect, e);
    if (selected)
        fillCard(p, card, withOpacity(lavender(), 0.24));
    else if (hover > 0)
        fillCard(p, card, white(0.06 * hover));
    if (focused)
        focusRing(p, card);
    // Groups with no members get the amber slashed-person icon and, unless selected, an amber
    // state badge.
    const bool empty = group.hasNoMembers();
    const double cy = card.center().y();
    paintSymbol(p, empty ? QStringLiteral("person.slash") : QStringLiteral("person.2"),
                QPointF(card.left() + padLead + iconBox / 2, cy), 10, empty ? amber() : lavender());
    const QString state = group.state.toUpper();
    const QFontMetricsF sm(m_stateBadge);
    const double bw = sm.horizontalAdvance(state) + 10;
    const double bh = sm.height() + 2;
    const QRectF badge(card.right() - padTrail - bw, cy - bh / 2, bw, bh);
    // The badge is drawn only for a non-empty state, but its rectangle, 10 points wide for an
    // empty state, still bounds the name.
    if (!state.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.06));
        p.drawRoundedRect(badge, bh / 2, bh / 2);
        p.setFont(m_stateBadge);
        // On the selected card's tint, amber reads too faint: its badge is as white as its name.
        p.setPen(selected ? white(0.95) : empty ? amber() : legible(white(0.45)));
        PaintedText::draw(p, badge, Qt::AlignCenter, state);
    }
    const double x = card.left() + padLead + iconBox + gap;
    const QRectF name(x, card.top(), std::max(0.0, badge.left() - gap - x), card.height());
    const QFont& font = selected ? m_nameSelected : m_name;
    p.setFont(font);
    p.setPen(white(selected ? 1.0 : 0.9));
    PaintedText::draw(p, name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(font).elidedText(group.id, Qt::ElideMiddle, name.width()));
}

void SidebarRowDelegate::paintMissingPin(QPainter& p, const QRect& rect, const Entry& e, double hover,
                                         bool focused) const
{
    const QString& name = m_model->content().sections.missingPins.at(e.index);
    const QRectF card = cardRect(rect, e);
    if (hover > 0)
        fillCard(p, card, white(0.04 * hover));
    if (focused)
        focusRing(p, card);
    const double cy = card.center().y();
    paintSymbol(p, QStringLiteral("pin.slash"), QPointF(card.left() + padLead + iconBox / 2, cy), 10, muted());
    const double x = card.left() + padLead + iconBox + gap;
    double right = card.right() - padTrail;
    const QRectF unpin = unpinRect(card);
    if (hover > 0) {
        // While hovered, the name and note stop 4 points short of the Unpin capsule.
        right = unpin.left() - 4;
        // The save and restore scope the faded opacity, brush, pen and font to the capsule.
        p.save();
        p.setOpacity(p.opacity() * hover);
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.08));
        p.drawRoundedRect(unpin, unpin.height() / 2, unpin.height() / 2);
        p.setFont(m_unpin);
        p.setPen(muted());
        PaintedText::draw(p, unpin, Qt::AlignCenter, L10n::t("Unpin"));
        p.restore();
    }
    const double width = std::max(0.0, right - x);
    const double nameH = lineHeight(m_name);
    const double noteH = lineHeight(m_missingNote);
    // The name and note are centred together as one block on the card's middle.
    double y = cy - (nameH + 1 + noteH) / 2;
    const QFontMetricsF nm(m_name);
    const QString shown = nm.elidedText(name, Qt::ElideMiddle, width);
    p.setFont(m_name);
    p.setPen(legible(white(0.45)));
    PaintedText::draw(p, QRectF(x, y, width, nameH), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // A 1-point line through the middle of the name, as long as the text drawn, strikes the name
    // out.
    p.fillRect(QRectF(x, std::round(y + nameH / 2), nm.horizontalAdvance(shown), 1), white(0.25));
    y += nameH + 1;
    p.setFont(m_missingNote);
    p.setPen(legible(white(0.35)));
    PaintedText::draw(
        p, QRectF(x, y, width, noteH), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(m_missingNote).elidedText(L10n::t("The broker doesn't list it anymore."), Qt::ElideRight, width));
}

void SidebarRowDelegate::paintFact(QPainter& p, const QRect& rect, const Entry& e) const
{
    const Unobservable& fact = m_model->content().facts.at(e.index);
    // The card is inset 9 points on each side and 6 points at the top and bottom, the same 18 and
    // 6 + 6 that sizeHint allows for.
    const QRectF card = cardRect(rect, e).adjusted(9, 6, -9, -6);
    const double subjectH = lineHeight(m_factSubject);
    p.setFont(m_factSubject);
    p.setPen(legible(white(0.6)));
    PaintedText::draw(p, QRectF(card.left(), card.top(), card.width(), subjectH), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(m_factSubject).elidedText(fact.subject, Qt::ElideRight, card.width()));
    double y = card.top() + subjectH + 2;
    const double reasonH = lineHeight(m_factReason);
    p.setFont(m_factReason);
    p.setPen(legible(white(0.35)));
    // The reason wraps with the same function and the same 40-point floor as in sizeHint, so the
    // lines drawn match the lines measured.
    for (const QString& line : reasonLines(fact.reason, std::max(40.0, card.width()))) {
        PaintedText::draw(p, QRectF(card.left(), y, card.width(), reasonH), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += reasonH;
    }
}

bool SidebarRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    // Only tooltip events on valid rows are handled here; everything else goes to the base
    // delegate.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Entry& e = m_model->entry(index.row());
    // The pin counts only while the row shows as hovered, as in painting.
    const bool hovered = option.state & QStyle::State_MouseOver;
    QString tip;
    switch (partAt(index, option.rect, event->pos(), hovered)) {
    case Part::pinButton:
        tip = m_model->isPinned(m_model->content().topicAt(e).name) ? L10n::t("Unpin") : L10n::t("Pin to the top");
        break;
    case Part::underReplicated:
        tip = m_model->content().topicAt(e).hasOffline() ? L10n::t("Offline: no broker leads a partition")
                                                         : L10n::t("Under-replicated");
        break;
    case Part::countBadge: {
        const Topic& topic = m_model->content().topicAt(e);
        const BrokerSession* session = m_model->session();
        // A topic with an error shows the error text. Otherwise it shows topicQuip for the
        // broker's kind, or for a default-built kind if the session is gone.
        tip = topic.error ? topic.error->text() : topicQuip(session ? session->broker().kind : BrokerKind(), topic);
        break;
    }
    default:
        if (e.kind == Entry::missingPin)
            tip = L10n::t("Pinned here, but the broker's last listing didn't include it. Deleted, renamed, or filtered "
                          "— Tessaron can't tell which.");
        break;
    }
    // An empty tip hides any tooltip still showing and still consumes the event, so headings,
    // groups and plain topic areas show none.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // The tip is passed through PlainText::toolTip and shown at the pointer's screen position.
    QToolTip::showText(event->globalPos(), PlainText::toolTip(tip), view);
    return true;
}

} // namespace tessaron
