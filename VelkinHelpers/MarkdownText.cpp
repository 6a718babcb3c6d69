/*
 * Renders a small Markdown subset as a column of Qt labels. parse splits the text, line by line,
 * into fenced code, headings of levels 1 to 3, bullet or numbered lists and paragraphs, and
 * viewFor turns each block into a widget. setText stores the text and calls rebuild, which empties
 * the column, adds one widget per block and ends with a stretch. Inline markup in headings,
 * paragraphs and list items becomes HTML through MarkdownInline, using the brand accent and the
 * monospaced family, while code blocks are shown as plain text.
 */
#include "VelkinHelpers/MarkdownText.h"

#include "TessaronCore/model/TextRules.h"
#include "VelkinHelpers/MarkdownInline.h"
#include "VelkinUI/Brand.h"
#include "VelkinUI/KitFont.h"
#include "VelkinUI/VelkinPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tessaron {

namespace {

// Only the opening backticks are checked, so a fence followed by a language name, like ```cpp,
// still counts; parse skips the rest of that line.
bool isFence(const QString& t) { return t.startsWith(QLatin1String("```")); }

// The heading level of a trimmed line, 0 when it is none.
int headingLevel(const QString& t)
{
    // Longer prefixes are tested first; "####" or "#x" with no space after the hashes give 0, so
    // such lines end up as paragraph text.
    if (t.startsWith(QLatin1String("### ")))
        return 3;
    if (t.startsWith(QLatin1String("## ")))
        return 2;
    if (t.startsWith(QLatin1String("# ")))
        return 1;
    return 0;
}

// The marker needs its following space, so "-x" or "**bold**" is not a bullet.
bool isBullet(const QString& t) { return t.startsWith(QLatin1String("- ")) || t.startsWith(QLatin1String("* ")); }

const QRegularExpression& numberedItem()
{
    // Digits, a period and one whitespace character at the start; for example "12. Item" matches
    // "12. ", so the marker length is 4 and the item text is "Item".
    static const QRegularExpression re(QStringLiteral("^\\d+\\.\\s"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The length of a numbered item's marker, 0 when `t` is not a numbered item.
qsizetype numberedMarker(const QString& t)
{
    const QRegularExpressionMatch m = numberedItem().match(t);
    return m.hasMatch() ? m.capturedLength() : 0;
}

bool isItem(const QString& t) { return isBullet(t) || numberedMarker(t) > 0; }

// A line feed ends a line; a carriage return right before it is part of the break, so text written
// with CR LF endings reads like text written with LF alone.
QStringList linesOf(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

QColor white(double opacity) { return VelkinPalette::light(float(opacity)); }

// Wrapped text keeps its whole height: the layout asks it for its height at the width it gets.
void wrapping(QLabel* label, QSizePolicy::Policy horizontal)
{
    // Minimum vertically lets the label grow to its height-for-width but never shrink below its
    // hint, so wrapped lines are not clipped.
    QSizePolicy policy(horizontal, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
}

QLabel* textLabel(const QString& html, const QFont& font, const QColor& colour)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setWordWrap(true);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // With external links on, a clicked link is opened by Qt itself through the desktop services
    // rather than only emitting linkActivated.
    label->setOpenExternalLinks(true);
    // Both roles get the colour so it holds whichever of them the style uses to paint label text.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
    wrapping(label, QSizePolicy::Preferred);
    return label;
}

// Point sizes by heading level; parse only makes levels 1 to 3, so the default 13 matches the body
// font.
double headingSize(int level)
{
    switch (level) {
    case 1:
        return 19;
    case 2:
        return 16;
    case 3:
        return 14;
    default:
        return 13;
    }
}

} // namespace

MarkdownText::MarkdownText(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    // No margins, so the blocks line up with whatever contains this widget; the spacing separates
    // the blocks.
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    setText(text);
}

void MarkdownText::setText(const QString& text)
{
    m_text = text;
    rebuild();
}

QList<MarkdownText::Block> MarkdownText::parse(const QString& text)
{
    QList<Block> blocks;
    const QStringList lines = linesOf(text);
    const qsizetype count = lines.size();
    qsizetype i = 0;
    // Blocks are numbered in order from 0, and each pass of the loop below consumes at least one
    // line, so the scan always ends.
    auto add = [&](Kind kind) { blocks.append(Block{int(blocks.size()), std::move(kind)}); };

    while (i < count) {
        const QString t = TextRules::trimmed(lines.at(i));
        if (isFence(t)) {
            QStringList code;
            ++i;
            // An unclosed fence takes every remaining line as code; the untrimmed lines are kept,
            // so indentation inside the code survives.
            while (i < count && !isFence(TextRules::trimmed(lines.at(i))))
                code.append(lines.at(i++));
            if (i < count)
                ++i; // the closing fence
            add(Kind::makeCode(code.join(u'\n')));
        } else if (const int level = headingLevel(t)) {
            // mid(level + 1) drops the hashes and their one space; for example "## Setup" gives
            // "Setup" at level 2.
            add(Kind::makeHeading(level, t.mid(level + 1)));
            ++i;
        } else if (isItem(t)) {
            // A list runs only while lines keep the first item's kind, so a bullet after numbered
            // items, a numbered line after bullets, a blank line or any other line ends it.
            const bool ordered = !isBullet(t);
            QStringList items;
            while (i < count) {
                const QString item = TextRules::trimmed(lines.at(i));
                if (ordered) {
                    const qsizetype marker = numberedMarker(item);
                    if (marker == 0 || isBullet(item))
                        break;
                    items.append(item.mid(marker));
                } else {
                    if (!isBullet(item))
                        break;
                    // mid(2) drops the "- " or "* " marker; for example "- milk" gives "milk".
                    items.append(item.mid(2));
                }
                ++i;
            }
            add(Kind::makeList(items, ordered));
        } else if (!t.isEmpty()) {
            // The first line always passes the checks, since t was already tested. The lines are
            // joined with spaces, so consecutive lines flow as one paragraph until a blank, fence,
            // heading or item line ends it.
            QStringList paragraph;
            while (i < count) {
                const QString next = TextRules::trimmed(lines.at(i));
                if (next.isEmpty() || isFence(next) || headingLevel(next) || isItem(next))
                    break;
                paragraph.append(lines.at(i++));
            }
            add(Kind::makeParagraph(paragraph.join(u' ')));
        } else {
            // Blank lines between blocks are skipped and add no block of their own.
            ++i;
        }
    }
    return blocks;
}

QString MarkdownText::inlineHtml(const QString& text)
{
    return MarkdownInline::html(text, Brand::accent(), KitFont::family(FontDesign::monospaced));
}

void MarkdownText::rebuild()
{
    // The old stretch item has no widget; deleting its null widget() pointer does nothing, so it
    // is removed like the others.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Block& block : parse(m_text))
        m_column->addWidget(viewFor(block.kind));
    // The stretch is added last, after every block, so all the blocks sit above it.
    m_column->addStretch(1); // blocks keep to the top when the view is taller than its text
}

QWidget* MarkdownText::viewFor(const Kind& kind)
{
    // Headings use their own larger rounded bold font and a slightly brighter white than the 0.88
    // used for paragraphs and items.
    const QFont body = KitFont::font(13);
    switch (kind.tag) {
    case Kind::heading: {
        QLabel* label =
            textLabel(inlineHtml(kind.text), KitFont::font(headingSize(kind.level), QFont::Bold, FontDesign::rounded),
                      white(0.92));
        label->setContentsMargins(0, 4, 0, 0);
        return label;
    }
    case Kind::paragraph:
        return textLabel(inlineHtml(kind.text), body, white(0.88));
    case Kind::list: {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        for (qsizetype n = 0; n < kind.items.size(); ++n) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            // Numbers restart at 1 whatever the source wrote; for example items written "3." and
            // "7." show as "1." and "2.".
            const QString marker = kind.ordered ? QString::number(n + 1) + u'.' : QStringLiteral("•");
            QLabel* mark = textLabel(marker.toHtmlEscaped(), KitFont::font(13, QFont::DemiBold, FontDesign::rounded),
                                     Brand::accent());
            // A fixed, right-aligned marker column keeps every item's text starting at the same x
            // position.
            mark->setFixedWidth(16);
            mark->setWordWrap(false);
            mark->setAlignment(Qt::AlignRight | Qt::AlignTop);
            row->addWidget(mark, 0, Qt::AlignTop);
            row->addWidget(textLabel(inlineHtml(kind.items.at(n)), body, white(0.88)), 1, Qt::AlignTop);
            column->addLayout(row);
        }
        return list;
    }
    case Kind::code: {
        auto* label = new QLabel;
        // Plain text, so angle brackets and ampersands in code show as written instead of being
        // read as HTML.
        label->setTextFormat(Qt::PlainText);
        label->setText(kind.text);
        label->setFont(KitFont::font(12, QFont::Normal, FontDesign::monospaced));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        wrapping(label, QSizePolicy::Expanding);
        // Rounded fill and hairline border in one go; the kit's panels are dark.
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3;"
                                            " border-radius: 8px; padding: 9px; }")
                                 .arg(VelkinPalette::css(VelkinPalette::codeText()),
                                      VelkinPalette::css(VelkinPalette::codeFill()),
                                      VelkinPalette::css(VelkinPalette::codeBorder())));
        return label;
    }
    }
    // Reached only when the tag matches none of the four cases; an empty widget still gives the
    // column something to add.
    return new QWidget;
}

} // namespace tessaron
