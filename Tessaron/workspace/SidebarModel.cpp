/*
 * Adapts a BrokerSession to a flat Qt list model for the sidebar. Every session signal that can
 * change what is listed triggers rebuild, and so does a change of the show-internal-topics
 * preference. rebuild reads the topic sections again, tallies the shown and the in-scope topics,
 * picks the body, and resets the model with a fresh Content from Sidebar::content. Selection
 * changes only repaint the rows, since isSelected and isPinned ask the session at draw time. The
 * roles expose each row's display text, stable key, kind and section.
 */
#include "Tessaron/workspace/SidebarModel.h"

#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/model/Saturating.h"
#include "TessaronCore/prefs/Preferences.h"

#include <QSet>

namespace tessaron {

using Sidebar::Entry;

SidebarModel::SidebarModel(BrokerSession* session, QObject* parent)
    : QAbstractListModel(parent)
    , m_session(session)
{
    // Each of these signals leads to a full model reset through rebuild; none of them updates rows
    // piecemeal.
    for (auto signal :
         {&BrokerSession::topicsChanged, &BrokerSession::groupsChanged, &BrokerSession::searchChanged,
          &BrokerSession::nameSpaceChanged, &BrokerSession::pinnedChanged, &BrokerSession::unobservableChanged,
          &BrokerSession::topicsListedChanged, &BrokerSession::isLoadingTopicsChanged,
          &BrokerSession::isConnectingChanged, &BrokerSession::connectionChanged})
        connect(session, signal, this, &SidebarModel::rebuild);
    connect(session, &BrokerSession::selectedTopicChanged, this, &SidebarModel::selectionChanged);
    connect(session, &BrokerSession::selectedGroupChanged, this, &SidebarModel::selectionChanged);
    // The session reads the show-internal preference when asked; a change of it changes the rows.
    connect(&Preferences::standard(), &Preferences::changed, this, [this](Pref key) {
        if (key == Pref::showInternalTopics)
            rebuild();
    });
    // The model is built once at once, so it has rows before any signal arrives.
    rebuild();
}

bool SidebarModel::speaksOfQueues() const
{
    // Each step is checked: no session or no connection means the sidebar speaks of topics.
    return m_session && m_session->connection() && m_session->connection()->kind() == BrokerSession::Connection::rabbit;
}

void SidebarModel::rebuild()
{
    if (!m_session)
        return;
    // The sections hold every visible topic once (a pinned name once, however often it is pinned),
    // so the count and the total come from them without filtering the topics a second time.
    TopicFilter::Sections sections = m_session->topicSections();
    Sidebar::Tally shown;
    QSet<QString> pinnedSeen;
    // Pinned topics are deduplicated by name as they are tallied: "orders" pinned twice adds its
    // count and its retained total once.
    for (const Topic& topic : sections.pinned) {
        if (!pinnedSeen.contains(topic.name)) {
            pinnedSeen.insert(topic.name);
            shown.add(topic);
        }
    }
    for (const Topic& topic : sections.deadLetters)
        shown.add(topic);
    for (const Topic& topic : sections.ordinary)
        shown.add(topic);
    // The search is trimmed just as the group filter trims it, so a search of only spaces does not
    // count as searching.
    m_searching = !Sidebar::trimmedSearch(m_session->search()).isEmpty();
    // Without a search the list shows the whole scope; with one, the scope is counted apart.
    const Sidebar::Tally scope = m_searching
        ? Sidebar::scopeTally(m_session->topics(), m_session->nameSpace(),
                              Preferences::standard().flag(Pref::showInternalTopics))
        : shown;
    const qsizetype count = shown.count;
    m_visibleCount = count;
    m_scopeCount = scope.count;
    m_retainedTotal = scope.retained;
    m_retainedFigures = scope.figures;
    // "Any topics" looks at the unfiltered topic list, and "any visible" at the shown count. So
    // once topics exist, a search that matches nothing gives the empty body, not loading.
    m_body = Sidebar::body(m_session->isConnecting(), m_session->isLoadingTopics(), !m_session->topics().isEmpty(),
                           count > 0);
    // The reset brackets the swap of Content, so views never hold entries that index into the old
    // lists.
    beginResetModel();
    m_content = Sidebar::content(std::move(sections), Sidebar::filteredGroups(m_session->groups(), m_session->search()),
                                 m_session->unobservable(), m_body == Sidebar::Body::list);
    endResetModel();
    // The signal is emitted after endResetModel, so listeners read the new counts and rows.
    emit contentChanged();
}

void SidebarModel::selectionChanged()
{
    // DisplayRole is marked changed across every row, because which row is selected is known only
    // by asking the session. With no rows, nothing is emitted.
    if (!m_content.entries.isEmpty())
        emit dataChanged(index(0), index(int(m_content.entries.size()) - 1), {Qt::DisplayRole});
}

int SidebarModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_content.entries.size());
}

// A linear scan that compares keys, so a key taken before a rebuild can be found among the new
// rows; it returns -1 when no row has it.
int SidebarModel::rowOfKey(const QString& key) const
{
    for (int row = 0; row < m_content.entries.size(); ++row) {
        if (m_content.key(m_content.entries.at(row)) == key)
            return row;
    }
    return -1;
}

bool SidebarModel::isSelected(const Entry& entry) const
{
    if (!m_session)
        return false;
    if (entry.kind == Entry::topic) {
        const auto& selected = m_session->selectedTopic();
        // Topics are matched by name, so a topic that is both pinned and listed shows as selected
        // in both of its rows.
        return selected && *selected == m_content.topicAt(entry).name;
    }
    if (entry.kind == Entry::group) {
        const auto& selected = m_session->selectedGroup();
        return selected && *selected == m_content.groups.at(entry.index).id;
    }
    return false;
}

bool SidebarModel::isPinned(const QString& name) const { return m_session && m_session->pinned().contains(name); }

QString SidebarModel::headingText(Entry::Section section) const
{
    switch (section) {
    case Entry::pinned:
        return L10n::t("Pinned");
    case Entry::deadLetters:
        return L10n::t("Dead letters");
    case Entry::topics:
        return speaksOfQueues() ? L10n::t("Queues") : L10n::t("Topics");
    case Entry::groups:
        return L10n::t("Consumer groups");
    case Entry::cantSee:
        return L10n::t("Can't see");
    }
    return {};
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const
{
    // An index outside the current entries gets no flags.
    if (!index.isValid() || index.row() >= m_content.entries.size())
        return Qt::NoItemFlags;
    const Entry::Kind kind = m_content.entries.at(index.row()).kind;
    return kind == Entry::heading || kind == Entry::fact ? Qt::NoItemFlags : Qt::ItemIsEnabled;
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_content.entries.size())
        return {};
    const Entry& e = m_content.entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    // Accessible text is the same as the display text.
    case Qt::AccessibleTextRole:
        switch (e.kind) {
        case Entry::heading:
            return headingText(e.section);
        case Entry::topic:
            return m_content.topicAt(e).name;
        case Entry::missingPin:
            return m_content.sections.missingPins.at(e.index);
        case Entry::group:
            return m_content.groups.at(e.index).id;
        case Entry::fact:
            // Fact rows give only their subject here; the delegate paints the reason itself.
            return m_content.facts.at(e.index).subject;
        }
        break;
    case KeyRole:
        // The key lets a view follow a row across rebuilds by identity rather than by position.
        return m_content.key(e);
    case KindRole:
        return int(e.kind);
    case SectionRole:
        return int(e.section);
    default:
        break;
    }
    return {};
}

} // namespace tessaron
