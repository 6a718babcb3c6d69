/*
 * Pure helpers behind the sidebar. They cover count and retained-total wording, search trimming
 * and group filtering, folder membership and tallies, the body state and empty notices, the
 * clamped width preference, and the flattening of topic sections, groups and facts into Entry
 * rows. Content keeps the source lists beside its entries, and each entry indexes into those
 * lists. So topicAt and key only make sense for entries built into the same Content.
 */
#include "Tessaron/workspace/SidebarLogic.h"

#include "Tessaron/kit/TopicQuip.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/model/Saturating.h"
#include "TessaronCore/prefs/Preferences.h"

#include <algorithm>
#include <cmath>

namespace tessaron::Sidebar {

QString compactCount(int64_t count)
{
    // Every value up to 999 is shown as it is, negative values included.
    if (count <= 999)
        return QString::number(count);
    // QString::number formats in the C locale: never a comma, whatever LC_NUMERIC says.
    if (count > 999999)
        return QString::number(double(count) / 1000000.0, 'f', 1) + u'M';
    return QString::number(double(count) / 1000.0, 'f', 1) + u'k';
}

QString badgeText(const Topic& topic) { return markedCount(topic, compactCount(topic.retained())); }

QString retainedLine(int64_t retained, Topic::Figures figures, bool queues)
{
    // Exact figures leave the switch and fall through to the plain count below it; counting shows
    // a placeholder until a total exists.
    switch (figures) {
    case Topic::Figures::exact:
        break;
    case Topic::Figures::counting:
        return loc("counting…");
    case Topic::Figures::lowerBound:
        // As the badges mark it, where the footer has little room; a bound of nothing is no figure.
        if (retained <= 0)
            return queues ? L10n::t("— in the queues") : L10n::t("— retained");
        return queues ? L10n::t("≥%d in the queues", retained) : L10n::t("≥%d retained", retained);
    }
    // A queue retains nothing: what is in it waits.
    return queues ? L10n::t("%d in the queues", retained) : L10n::t("%d retained", retained);
}

// Only spaces and tabs are trimmed, unlike QString::trimmed, which also strips newlines and other
// whitespace; "\t orders " gives "orders".
QString trimmedSearch(const QString& search)
{
    qsizetype start = 0;
    qsizetype end = search.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(search.at(start)))
        ++start;
    while (end > start && blank(search.at(end - 1)))
        --end;
    return search.mid(start, end - start);
}

QList<ConsumerGroup> filteredGroups(const QList<ConsumerGroup>& groups, const QString& search)
{
    // The trimmed term is what is matched, so a search of " orders" still finds "orders-eu".
    const QString term = trimmedSearch(search);
    if (term.isEmpty())
        return groups;
    QList<ConsumerGroup> kept;
    for (const ConsumerGroup& group : groups) {
        if (group.id.contains(term, Qt::CaseInsensitive))
            kept.append(group);
    }
    return kept;
}

namespace {

// A name is in the folder when it equals the folder or continues with a dot right after it. With
// folder "pay", the names "pay" and "pay.in" count, and "payroll" does not.
bool inFolder(const QString& name, const std::optional<QString>& folder)
{
    return !folder || name == *folder
        || (name.size() > folder->size() && name.startsWith(*folder) && name.at(folder->size()) == u'.');
}

} // namespace

int folderCount(const QList<Topic>& topics, const std::optional<QString>& folder)
{
    int count = 0;
    for (const Topic& topic : topics) {
        if (!topic.isInternal && inFolder(topic.name, folder))
            ++count;
    }
    return count;
}

void Tally::add(const Topic& topic)
{
    ++count;
    // The total is added with saturation, so many huge topics cannot overflow it. std::max picks
    // the later value of Topic::Figures, so the order of that enum decides which state wins.
    retained = Saturating::add(retained, topic.retained());
    // One unreadable topic makes the total a lower bound; one being counted, a total to come.
    figures = std::max(figures, topic.figures());
}

// Unlike folderCount, internal topics can be let in here, and every topic added counts toward both
// the count and the retained total.
Tally scopeTally(const QList<Topic>& topics, const std::optional<QString>& folder, bool includeInternal)
{
    Tally tally;
    for (const Topic& topic : topics) {
        if ((includeInternal || !topic.isInternal) && inFolder(topic.name, folder))
            tally.add(topic);
    }
    return tally;
}

QString countLine(qsizetype shown, qsizetype inScope, bool searching)
{
    // Without a search only the shown number appears, such as "12"; with one, the translated form
    // of "3 of 12".
    if (!searching)
        return QString::number(shown);
    return L10n::t("%d of %d", qint64(shown), qint64(inScope));
}

QString brokersOnFileRemark(qsizetype count)
{
    if (count == 1)
        return L10n::t("Just the one. He's not complaining.");
    return L10n::t("%d on file. Each opens in its own tab.", qint64(count));
}

// Loading wins only while no topic is known yet. Once any topic has been listed, a later connect
// or listing keeps showing either the list or the empty notice.
Body body(bool isConnecting, bool isLoadingTopics, bool anyTopics, bool anyVisible)
{
    if ((isConnecting || isLoadingTopics) && !anyTopics)
        return Body::loading;
    if (!anyVisible)
        return Body::empty;
    return Body::list;
}

// The checks run in order: a failed listing comes before a search, a search before an ACL-filtered
// listing, and that before "none". The search text is not trimmed here.
QString emptyNotice(const QString& search, bool listed, bool queues, bool filtered)
{
    if (!listed)
        return queues ? L10n::t("I couldn't list the queues on this broker.")
                      : L10n::t("I couldn't list the topics on this broker.");
    if (!search.isEmpty())
        return L10n::t("Nothing matches \"%@\".", L10n::isolated(search));
    if (filtered)
        return L10n::t("The broker shows this user no topics. It lists only those the user may describe, and "
                       "doesn't say whether there are others.");
    return queues ? L10n::t("No queues in this virtual host.") : L10n::t("No topics on this broker.");
}

bool offersAsk(bool aiAvailable, bool hasCurrentTopic) { return aiAvailable && hasCurrentTopic; }
bool fileEnabled(bool connected) { return connected; }

// A non-finite value, such as NaN read from a bad preference, falls back to 320. Any other value
// is clamped: 100 gives 250, and 500 gives 440.
double clampWidth(double width)
{
    if (!std::isfinite(width))
        return defaultWidth;
    return std::min(maximumWidth, std::max(minimumWidth, width));
}

// The width is clamped on the way out as well as on the way in, so a value written by other means
// is bounded too.
double storedWidth(const Preferences& prefs) { return clampWidth(prefs.real(Pref::sidebarWidth)); }

void storeWidth(Preferences& prefs, double width) { prefs.set(Pref::sidebarWidth, clampWidth(width)); }

const Topic& Content::topicAt(const Entry& entry) const
{
    switch (entry.section) {
    case Entry::pinned:
        return sections.pinned.at(entry.index);
    case Entry::deadLetters:
        return sections.deadLetters.at(entry.index);
    // Entries of the topics section, like any section other than pinned and dead letters, index
    // the ordinary list.
    default:
        return sections.ordinary.at(entry.index);
    }
}

QString Content::key(const Entry& entry) const
{
    // Each key has a one-letter kind prefix, and headings and topics also carry the section
    // number. So the same name pinned and listed gets two distinct keys: "t:0:orders" and
    // "t:2:orders".
    switch (entry.kind) {
    case Entry::heading:
        return QStringLiteral("h:%1").arg(int(entry.section));
    case Entry::topic:
        return QStringLiteral("t:%1:").arg(int(entry.section)) + topicAt(entry).name;
    case Entry::missingPin:
        return QStringLiteral("m:") + sections.missingPins.at(entry.index);
    case Entry::group:
        return QStringLiteral("g:") + groups.at(entry.index).id;
    case Entry::fact: {
        const Unobservable& fact = facts.at(entry.index);
        // A newline separates subject and reason, so two facts with the same subject and different
        // reasons get different keys.
        return QStringLiteral("f:") + fact.subject + u'\n' + fact.reason;
    }
    }
    return {};
}

Content content(TopicFilter::Sections sections, QList<ConsumerGroup> groups, QList<Unobservable> facts, bool listShown)
{
    Content c;
    c.sections = std::move(sections);
    c.groups = std::move(groups);
    c.facts = std::move(facts);
    QList<Entry>& out = c.entries;
    // Each row gets its position in its section's list as its index, and no space above.
    auto rows = [&](Entry::Kind kind, Entry::Section section, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            out.append(Entry{kind, section, int(i), 0});
    };
    if (listShown) {
        const auto& s = c.sections;
        // The extra 5 makes room for one heading per topic and group section.
        out.reserve(s.pinned.size() + s.missingPins.size() + s.deadLetters.size() + s.ordinary.size() + c.groups.size()
                    + c.facts.size() + 5);
        // The pinned section also shows when every pin is missing from the listing, so that its
        // missing-pin rows have a heading.
        const bool pinnedShown = !s.pinned.isEmpty() || !s.missingPins.isEmpty();
        if (pinnedShown) {
            out.append(Entry{Entry::heading, Entry::pinned, -1, 0});
            rows(Entry::topic, Entry::pinned, s.pinned.size());
            rows(Entry::missingPin, Entry::pinned, s.missingPins.size());
        }
        if (!s.deadLetters.isEmpty()) {
            // A topic heading gets a 10-point gap only when a section is drawn above it, so the
            // first heading sits flush at the top.
            out.append(Entry{Entry::heading, Entry::deadLetters, -1, quint8(pinnedShown ? 10 : 0)});
            rows(Entry::topic, Entry::deadLetters, s.deadLetters.size());
        }
        if (!s.ordinary.isEmpty()) {
            out.append(
                Entry{Entry::heading, Entry::topics, -1, quint8(pinnedShown || !s.deadLetters.isEmpty() ? 10 : 0)});
            rows(Entry::topic, Entry::topics, s.ordinary.size());
        }
        if (!c.groups.isEmpty()) {
            out.append(Entry{Entry::heading, Entry::groups, -1, 10});
            rows(Entry::group, Entry::groups, c.groups.size());
        }
    }
    // Facts are listed even when the list is hidden under the empty notice, which is why the gap
    // above their heading depends on listShown.
    if (!c.facts.isEmpty()) {
        out.append(Entry{Entry::heading, Entry::cantSee, -1, quint8(listShown ? 10 : 0)});
        rows(Entry::fact, Entry::cantSee, c.facts.size());
    }
    return c;
}

} // namespace tessaron::Sidebar
