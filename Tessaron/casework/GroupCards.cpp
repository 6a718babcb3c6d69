/*
 * Builds the consumer-group widgets: a capsule stat tile, a member row laid out with Qt layouts,
 * and a painted grid of the group's positions. PositionTable converts every GroupPosition into
 * text cells once, in its constructor, through GroupLogic::positionCells. After that, columnsFor
 * re-derives the column geometry from those cells on each size hint, paint and tooltip lookup, so
 * painted cells and hit-tested cells always share one layout. tipAt maps a pointer back to a cell
 * and explains a missing end, a commit past the end, or an unknown holder. The fifth column, "held
 * by", gets whatever width the widget has left.
 */
#include "Tessaron/casework/GroupCards.h"
#include "VelkinUI/PaintedText.h"

#include "Tessaron/casework/HoverTip.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/KitFont.h"
#include "VelkinUI/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace tessaron {

using namespace CaseworkStyle;

namespace {

// sizeHint and paintEvent both measure with these fonts, so the reserved width matches the painted
// width.
QFont statValueFont() { return KitFont::font(11, QFont::Bold, FontDesign::monospaced); }
QFont statLabelFont() { return KitFont::font(10); }

// The grid's columns: left edge, width, and whether the text sits at the trailing edge.
struct Column {
    double left;
    double width;
    bool trailing;
};
// The gap above every row, including the one between the header and the first row.
constexpr double rowSpacing = 4;
// The least width "held by" is given in minimumSizeHint before its names are elided.
constexpr double heldByMinimum = 44;

QFont headerFont() { return KitFont::font(8.5, QFont::DemiBold, FontDesign::monospaced, 0.8); }
QFont cellFont(bool strong)
{
    return KitFont::font(10.5, strong ? QFont::DemiBold : QFont::Normal, FontDesign::monospaced);
}
QFont boldCellFont() { return KitFont::font(10.5, QFont::Bold, FontDesign::monospaced); }

// Column 0, the partition, has no heading: it falls to the default and paints an empty string, as
// does any index past 4.
QString headerText(int column)
{
    switch (column) {
    case 1:
        return loc("committed");
    case 2:
        return loc("end");
    case 3:
        return loc("behind");
    case 4:
        return loc("held by");
    default:
        return {};
    }
}

// Each number column as wide as its header or its widest figure, so that "held by" keeps what a
// narrow pane has left for its names.
std::array<Column, 5> columnsFor(const QList<GroupLogic::PositionCells>& cells)
{
    const QFontMetricsF header(headerFont());
    const QFontMetricsF strong(cellFont(true));
    const QFontMetricsF bold(boldCellFont());
    // The partition column has no heading to measure, so 36 is its floor. Columns 1 to 3 start at
    // their heading's width.
    double widths[4] = {36, 0, 0, 0};
    for (int c = 1; c < 4; ++c)
        widths[c] = std::ceil(header.horizontalAdvance(headerText(c)));
    for (const GroupLogic::PositionCells& row : cells) {
        widths[0] = std::max(widths[0], std::ceil(strong.horizontalAdvance(row.partition)));
        widths[1] = std::max(widths[1], std::ceil(bold.horizontalAdvance(row.committed)));
        // A row without an end is measured by the dash that is painted in its place.
        widths[2] = std::max(widths[2], std::ceil(bold.horizontalAdvance(row.end.value_or(QStringLiteral("\u2014")))));
        widths[3] = std::max(widths[3], std::ceil(bold.horizontalAdvance(row.behindText)));
    }
    std::array<Column, 5> columns;
    double left = 0;
    for (int c = 0; c < 4; ++c) {
        // Every column but the partition's is trailing, so the numbers line up on the right.
        columns[c] = Column{left, widths[c], c > 0};
        // Each column is followed by an 18 px gutter. For example, widths {36, 60, 50, 40} give
        // lefts 0, 54, 132 and 200, the loop ends at 258, and "held by" starts at 264.
        left += widths[c] + 18;
    }
    // The width of 100 is nominal. cellRect and paintEvent replace it with whatever the widget has
    // left right of this edge.
    columns[4] = Column{left + 6, 100, false};
    return columns;
}

QString endHelp()
{
    return loc("No end to measure against — the topic isn't listed, or its watermarks wouldn't read.");
}
QString pastEndHelp()
{
    return loc("Committed beyond where the partition ends. The consumer's next read is out of range, and its "
               "auto.offset.reset decides what happens — possibly skipping to the latest.");
}

} // namespace

// The tile is painted, so its accessible name carries the value and the label joined by a space,
// or only the value when there is no label.
GroupStat::GroupStat(const QString& value, const QString& label, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_label(label)
    , m_tint(tint)
{
    // A fixed policy makes the tile take exactly its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label.isEmpty() ? value : value + QLatin1Char(' ') + label);
}

QSize GroupStat::sizeHint() const
{
    // The width matches paintEvent: 8 px padding each side, the value, a 4 px gap and the label,
    // plus 1 px. For example, a value of 30.2 and a label of 40 give ceil(90.2) + 1 = 92.
    double w = QFontMetricsF(statValueFont()).horizontalAdvance(m_value);
    if (!m_label.isEmpty())
        w += 4 + QFontMetricsF(statLabelFont()).horizontalAdvance(m_label);
    const double h = std::max(QFontMetricsF(statValueFont()).height(), QFontMetricsF(statLabelFont()).height());
    return QSize(int(std::ceil(w + 16)) + 1, int(std::ceil(h + 8)));
}

void GroupStat::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.05));
    // A radius of half the height rounds both ends into a capsule.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    double x = 8;
    painter.setFont(statValueFont());
    painter.setPen(m_tint);
    const double valueWidth = QFontMetricsF(statValueFont()).horizontalAdvance(m_value);
    // The value's box is its measured advance plus one pixel, the same extra pixel sizeHint
    // reserves.
    PaintedText::draw(painter, QRectF(x, 0, valueWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_value);
    if (!m_label.isEmpty()) {
        // The label starts after the value and the same 4 px gap that sizeHint counts.
        x += valueWidth + 4;
        painter.setFont(statLabelFont());
        painter.setPen(TessaronPalette::legible(white(0.45)));
        PaintedText::draw(painter, QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }
}

MemberRow::MemberRow(const GroupMember& member, QWidget* parent)
    : QWidget(parent)
    , m_member(member)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(9);
    // The icon gets a fixed 14 px column, so the names of all member rows start at the same x.
    auto* person = new SymbolView(QStringLiteral("person.fill"), 10, allClearGreen());
    person->setFixedWidth(14);
    auto* personBox = new QVBoxLayout();
    personBox->setContentsMargins(0, 2, 0, 0);
    personBox->addWidget(person, 0, Qt::AlignHCenter);
    // The stretch under the icon keeps it at the top, level with the name, when the row grows
    // taller than one line.
    personBox->addStretch(1);
    row->addLayout(personBox);

    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* top = new QHBoxLayout();
    top->setSpacing(6);
    top->addWidget(new ElidedLabel(GroupLogic::memberName(member),
                                   KitFont::font(11.5, QFont::DemiBold, FontDesign::monospaced), ink()));
    // The badge appears only when the member has an instance id and that id is not empty.
    if (member.instanceID && !member.instanceID->isEmpty()) {
        auto* badge = label(*member.instanceID, KitFont::font(9, QFont::Medium, FontDesign::monospaced), muted());
        badge->setObjectName(QStringLiteral("staticMembership"));
        badge->setContentsMargins(5, 1, 5, 1);
        // The selector names the badge's object name, so the rounded fill applies to that label
        // alone.
        badge->setStyleSheet(QStringLiteral("#staticMembership { background: %1; border-radius: 7px; }")
                                 .arg(TessaronPalette::css(TessaronPalette::quietFill())));
        badge->setToolTip(loc("Static membership id"));
        top->addWidget(badge);
    }
    // The stretch pushes the host to the row's trailing edge.
    top->addStretch(1);
    top->addSpacing(4);
    top->addWidget(label(member.host, KitFont::font(10, QFont::Normal, FontDesign::monospaced), muted()));
    column->addLayout(top);
    auto* assigned = label(assignment(), KitFont::font(10, QFont::Normal, FontDesign::monospaced), muted(), true);
    assigned->setObjectName(QStringLiteral("assignment"));
    // Caps the assignment at two lines' height of its own font, so a long list cannot make the row
    // grow without bound.
    assigned->setMaximumHeight(int(std::ceil(QFontMetricsF(assigned->font()).lineSpacing() * 2)));
    column->addWidget(assigned);
    row->addLayout(column, 1);
}

QString MemberRow::assignment() const { return GroupLogic::assignmentLine(m_member); }

PositionTable::PositionTable(const QList<GroupPosition>& rows, const std::optional<GroupPosition>& worst,
                             const QHash<QString, QString>& clients, bool membersUnknown, QWidget* parent)
    : QWidget(parent)
{
    // Only the cells are kept: the rows, worst, clients and membersUnknown are read here and not
    // stored.
    for (const GroupPosition& row : rows)
        m_cells.append(GroupLogic::positionCells(row, worst, clients, membersUnknown));
    // The table takes the width it is offered, but its height comes from sizeHint alone.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The grid is painted: a screen reader hears it as each row's cells under their headings.
    QStringList read;
    // Each row is read as its partition, a dash, then "heading: value" pairs joined by commas.
    // Rows are joined by semicolons. A missing end is read as the dash, and "held by" uses
    // heldBySpoken, so an unknown holder is read as "unknown".
    for (const GroupLogic::PositionCells& cells : m_cells)
        read << cells.partition + QStringLiteral(" \u2014 ")
                + QStringList{loc("committed") + QStringLiteral(": ") + cells.committed,
                              loc("end") + QStringLiteral(": ") + cells.end.value_or(QStringLiteral("\u2014")),
                              loc("behind") + QStringLiteral(": ") + cells.behindText,
                              loc("held by") + QStringLiteral(": ") + cells.heldBySpoken}
                      .join(QStringLiteral(", "));
    setAccessibleName(read.join(QStringLiteral("; ")));
}

// Rounding up keeps every row and the header on whole pixels.
double PositionTable::rowHeight() const { return std::ceil(QFontMetricsF(cellFont(false)).height()); }
double PositionTable::headerHeight() const { return std::ceil(QFontMetricsF(headerFont()).height()); }

QSize PositionTable::sizeHint() const
{
    // For example, a 12 px header and three 14 px rows give 12 + 3 × (4 + 14) = 66.
    const double h = headerHeight() + m_cells.size() * (rowSpacing + rowHeight());
    // The preferred width leaves 180 px for "held by" past its left edge.
    return QSize(int(columnsFor(m_cells)[4].left + 180), int(std::ceil(h)));
}

QSize PositionTable::minimumSizeHint() const
{
    // "held by" elides: the numbers keep their columns in a pane as narrow as 820 px gives.
    return QSize(int(columnsFor(m_cells)[4].left + heldByMinimum), sizeHint().height());
}

// paintEvent and tipAt both use this, so a tooltip is found exactly where its cell was painted.
// Column 4 runs to the widget's right edge, clamped at zero when the widget is narrower than its
// left.
QRectF PositionTable::cellRect(qsizetype index, int column) const
{
    const Column c = columnsFor(m_cells)[column];
    const double width = column == 4 ? std::max(0.0, double(this->width()) - c.left) : c.width;
    const double top = headerHeight() + rowSpacing + index * (rowHeight() + rowSpacing);
    return QRectF(c.left, top, width, rowHeight());
}

// Rows are checked top to bottom, and within a row the end, behind and "held by" cells in that
// order. The first match wins, and a point on no such cell gets an empty string.
QString PositionTable::tipAt(const QPoint& point) const
{
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (!m_cells[i].end && cellRect(i, 2).contains(point))
            return endHelp();
        if (m_cells[i].behind == GroupLogic::PositionCells::Behind::pastEnd && cellRect(i, 3).contains(point))
            return pastEndHelp();
        if (m_cells[i].heldByUnknown && cellRect(i, 4).contains(point))
            return loc("Tessaron can't see who's in it: its members couldn't be read.");
    }
    return {};
}

// When answerToolTip reports it handled the event, the event stops here; every other event goes to
// QWidget.
bool PositionTable::event(QEvent* event)
{
    if (answerToolTip(this, event, [this](const QPoint& point) { return tipAt(point); }))
        return true;
    return QWidget::event(event);
}

void PositionTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Text is elided in the middle to its box, so both ends of a long name stay visible. The full
    // text is also passed to PaintedText::draw.
    auto draw = [&](const QRectF& box, bool trailing, const QString& text, const QFont& font, const QColor& color) {
        painter.setFont(font);
        painter.setPen(TessaronPalette::legible(color));
        const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideMiddle, box.width());
        PaintedText::draw(painter, box, Qt::AlignVCenter | (trailing ? Qt::AlignRight : Qt::AlignLeft), shown, text);
    };

    // The columns are computed once per paint, but each cellRect call below computes them again
    // from the same cells.
    const std::array<Column, 5> columns = columnsFor(m_cells);
    for (int c = 0; c < 5; ++c) {
        // The heading row is drawn in the same column boxes as the cells, with "held by" running
        // to the right edge.
        const QRectF box(columns[c].left, 0, c == 4 ? std::max(0.0, width() - columns[4].left) : columns[c].width,
                         headerHeight());
        draw(box, columns[c].trailing, headerText(c), headerFont(), withOpacity(muted(), 0.8));
    }

    using Behind = GroupLogic::PositionCells::Behind;
    const QColor body = withOpacity(ink(), 0.85);
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const GroupLogic::PositionCells& cells = m_cells[i];
        // The partition with the most lag, matched in positionCells, is drawn in orange.
        draw(cellRect(i, 0), false, cells.partition, cellFont(true), cells.worst ? warningOrange() : body);
        draw(cellRect(i, 1), true, cells.committed, cellFont(false), body);
        if (cells.end)
            draw(cellRect(i, 2), true, *cells.end, cellFont(false), body);
        else
            draw(cellRect(i, 2), true, QStringLiteral("\u2014"), cellFont(false), muted());
        // A commit past the end and a lag are both drawn in bold orange. Can't-see is muted, and
        // caught-up is green.
        switch (cells.behind) {
        case Behind::cantSee:
            draw(cellRect(i, 3), true, cells.behindText, cellFont(false), muted());
            break;
        case Behind::pastEnd:
            draw(cellRect(i, 3), true, cells.behindText, boldCellFont(), warningOrange());
            break;
        case Behind::caughtUp:
            draw(cellRect(i, 3), true, cells.behindText, cellFont(false), allClearGreen());
            break;
        case Behind::lagging:
            draw(cellRect(i, 3), true, cells.behindText, boldCellFont(), warningOrange());
            break;
        }
        // "nobody" and the unknown dash are muted; a real holder is drawn at 70% ink.
        draw(cellRect(i, 4), false, cells.heldBy, cellFont(false),
             cells.heldByNobody || cells.heldByUnknown ? muted() : withOpacity(ink(), 0.7));
    }
}

} // namespace tessaron
