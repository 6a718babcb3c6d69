#pragma once

#include "TessaronCore/model/ConsumerGroupDetail.h"
#include "TessaronCore/model/GroupPosition.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tessaron {

// One judgement of a consumer group's health, from its assembled detail.
class GroupVerdict {
public:
    // In declaration order.
    enum class Case { caughtUp, behind, nobodyHome, rebalancing, neverCommitted, cannotSee, nobodyHomeCaughtUp };
    // How much of the group's offsets the verdict was judged on: all of them, only those the ACLs
    // let this user see, or an unknown share (whether the ACLs leave some out could not be asked).
    enum class View { whole, filtered, unasked };

    // Nothing to read; `partitions` positions have a known end.
    static GroupVerdict caughtUp(qsizetype partitions)
    {
        GroupVerdict v(Case::caughtUp);
        v.m_count = partitions;
        return v;
    }
    // `total` waits over `partitions` lagging positions; `worst` lags most, holding `share` of the total;
    // `standsOut`: its lag is at least twice the next one's.
    static GroupVerdict behind(int64_t total, qsizetype partitions, GroupPosition worst, double share, bool standsOut)
    {
        GroupVerdict v(Case::behind);
        v.m_total = total;
        v.m_count = partitions;
        v.m_worst = std::move(worst);
        v.m_share = share;
        v.m_standsOut = standsOut;
        return v;
    }
    static GroupVerdict nobodyHome(int64_t total)
    {
        GroupVerdict v(Case::nobodyHome);
        v.m_total = total;
        return v;
    }
    static GroupVerdict rebalancing(QString state)
    {
        GroupVerdict v(Case::rebalancing);
        v.m_state = std::move(state);
        return v;
    }
    // No committed offset the broker keeps. `gone`: the broker answered Dead, it no longer knows the
    // group at all. `filtered`: it leaves out the offsets on topics the user may not describe.
    static GroupVerdict neverCommitted(qsizetype members, bool gone = false, bool filtered = false)
    {
        GroupVerdict v(Case::neverCommitted);
        v.m_count = members;
        if (gone)
            v.m_state = QStringLiteral("Dead");
        v.m_view = filtered ? View::filtered : View::whole;
        return v;
    }
    // `positions` have no known end; `seen` others do, and nothing waits on them. No positions at
    // all: the committed offsets themselves could not be read.
    static GroupVerdict cannotSee(qsizetype positions, qsizetype seen = 0)
    {
        GroupVerdict v(Case::cannotSee);
        v.m_count = positions;
        v.m_seen = seen;
        return v;
    }
    static GroupVerdict nobodyHomeCaughtUp() { return GroupVerdict(Case::nobodyHomeCaughtUp); }

    // This verdict judged on `view`; a rebalance or positions nobody could see are judged on none.
    GroupVerdict on(View view) const
    {
        GroupVerdict v = *this;
        if (m_case != Case::rebalancing && m_case != Case::cannotSee)
            v.m_view = view;
        return v;
    }

    // The first that applies: a rebalance; committed offsets that could not be read (cannotSee of
    // none); no position at all; no position with a known end;
    // nobody connected (no member known to be there, or the state "Empty"); nothing waiting; else behind. Nothing
    // waiting where some ends are unknown is cannotSee (of those), never caught up. The total
    // saturates at the 64-bit limit instead of overflowing. Offsets the ACLs may have left out
    // make it a verdict on part of the group (`view`).
    static GroupVerdict verdict(const ConsumerGroupDetail& detail);

    Case tag() const { return m_case; }
    // behind and nobodyHome; 0 otherwise.
    int64_t total() const { return m_total; }
    // caughtUp and behind; 0 otherwise.
    qsizetype partitions() const { return m_case == Case::caughtUp || m_case == Case::behind ? m_count : 0; }
    // neverCommitted; 0 otherwise.
    qsizetype members() const { return m_case == Case::neverCommitted ? m_count : 0; }
    // cannotSee; 0 otherwise.
    qsizetype positions() const { return m_case == Case::cannotSee ? m_count : 0; }
    // cannotSee: the positions whose end is known (nothing waits on them); 0 otherwise.
    qsizetype seen() const { return m_case == Case::cannotSee ? m_seen : 0; }
    // behind only.
    const std::optional<GroupPosition>& worst() const { return m_worst; }
    double share() const { return m_share; }
    // behind only: one partition lags at least twice as far as any other.
    bool standsOut() const { return m_standsOut; }
    // rebalancing, and neverCommitted of a group the broker no longer knows ("Dead"); empty otherwise.
    const QString& state() const { return m_state; }
    bool gone() const { return m_case == Case::neverCommitted && !m_state.isEmpty(); }
    bool filtered() const { return m_case == Case::neverCommitted && m_view == View::filtered; }
    View view() const { return m_view; }
    // Judged on offsets some of which the broker may have kept from this user.
    bool partial() const { return m_view != View::whole; }

    friend bool operator==(const GroupVerdict&, const GroupVerdict&) = default;

private:
    explicit GroupVerdict(Case c)
        : m_case(c)
    { }

    Case m_case;
    int64_t m_total = 0;
    qsizetype m_count = 0;
    qsizetype m_seen = 0;
    std::optional<GroupPosition> m_worst;
    double m_share = 0;
    bool m_standsOut = false;
    QString m_state;
    View m_view = View::whole;
};

} // namespace tessaron
