#pragma once

#include "Tessaron/state/PendingWrites.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace tessaron {

// A quit asked while writes the user asked for still run (PendingWrites): the program goes on, its
// window responsive and saying what it is finishing, until each write has ended or its own
// time-outs must have ended it; then it ends, having said on standard error (and, for a moment and
// until the process has ended, on the window) what did not finish. Reads are no reason to wait. Widget-free; the application binds
// it to the quit and the window.
class FinishingQuit : public QObject {
    Q_OBJECT
public:
    // How long the window shows what did not finish before the program ends.
    static constexpr int sayingMs = 3000;

    // `end` ends the program; `noticeShown` says whether a window shows the notice now.
    FinishingQuit(PendingWrites& writes, std::function<void()> end, std::function<bool()> noticeShown,
                  QObject* parent = nullptr);

    // A quit was asked. False when nothing holds it back (it goes ahead); true when the writes
    // running hold it, and for every quit asked again until the program ends.
    bool hold();
    bool isFinishing() const { return m_stage == Stage::waiting || m_stage == Stage::saying; }
    // Done waiting, and saying what did not finish before the program ends.
    bool isSayingUnfinished() const { return m_stage == Stage::saying; }
    // What the window says while quitting, in the language in force; empty when not quitting.
    QString notice() const;
    // One sentence for each write that did not finish while quitting, in the language in force.
    QStringList unfinished() const;

signals:
    void noticeChanged();

private:
    enum class Stage { idle, waiting, saying, ended };
    struct Unfinished {
        PendingWrites::Write write;
        // Its outcome when it ended; none when it ran out of time or ended without one.
        std::optional<AppOutcome> outcome;
        bool overdue = false;
    };

    void follow(const PendingWrites::Write& write, const std::optional<AppOutcome>& outcome);
    void check();
    void finish();

    PendingWrites& m_writes;
    std::function<void()> m_end;
    std::function<bool()> m_noticeShown;
    Stage m_stage = Stage::idle;
    QList<Unfinished> m_unfinished;
    QTimer m_timer;
};

} // namespace tessaron
