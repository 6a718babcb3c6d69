#include "Tessaron/app/FinishingQuit.h"

#include "TessaronCore/l10n/L10n.h"

#include <QCoreApplication>

#include <cstdio>

namespace tessaron {

FinishingQuit::FinishingQuit(PendingWrites& writes, std::function<void()> end, std::function<bool()> noticeShown,
                             QObject* parent)
    : QObject(parent)
    , m_writes(writes)
    , m_end(std::move(end))
    , m_noticeShown(std::move(noticeShown))
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire early, and the saying is timed by the test as by the user.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_stage == Stage::saying)
            finish();
        else
            check();
    });
    connect(&m_writes, &PendingWrites::ended, this, &FinishingQuit::follow);
    connect(&m_writes, &PendingWrites::runningChanged, this, [this] {
        if (m_stage != Stage::waiting)
            return;
        emit noticeChanged();
        // After the signal: the write's own follow-ups come first.
        QMetaObject::invokeMethod(this, &FinishingQuit::check, Qt::QueuedConnection);
    });
}

bool FinishingQuit::hold()
{
    if (m_stage == Stage::ended)
        return false;
    if (m_stage != Stage::idle)
        return true;
    if (m_writes.running().isEmpty())
        return false;
    m_stage = Stage::waiting;
    emit noticeChanged();
    check();
    return true;
}

void FinishingQuit::follow(const PendingWrites::Write& write, const std::optional<AppOutcome>& outcome)
{
    if (m_stage == Stage::waiting && (!outcome || !outcome->isDone()))
        m_unfinished.append(Unfinished{write, outcome, false});
}

void FinishingQuit::check()
{
    if (m_stage != Stage::waiting)
        return;
    qint64 nextMs = -1;
    for (const PendingWrites::Write& write : m_writes.running()) {
        if (!write.deadline.hasExpired()) {
            const qint64 left = write.deadline.remainingTime();
            nextMs = nextMs < 0 ? left : std::min(nextMs, left);
        }
    }
    if (nextMs >= 0) {
        m_timer.start(int(std::min<qint64>(nextMs + 1, 60000)));
        return;
    }
    // Every write has ended, or has outlived its own time-outs: none is worth waiting for longer.
    for (const PendingWrites::Write& write : m_writes.running())
        m_unfinished.append(Unfinished{write, std::nullopt, true});
    const QStringList said = unfinished();
    for (QString sentence : said) {
        // A terminal shows the isolates around names as they are; only a window reads them.
        sentence.remove(QChar(0x2068)).remove(QChar(0x2069));
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(sentence));
    }
    std::fflush(stderr);
    if (!said.isEmpty() && m_noticeShown && m_noticeShown()) {
        m_stage = Stage::saying;
        emit noticeChanged();
        m_timer.start(sayingMs);
        return;
    }
    finish();
}

void FinishingQuit::finish()
{
    m_timer.stop();
    // What the window says stays as it is until the program has ended.
    m_stage = Stage::ended;
    m_end();
}

namespace {

// Whole for each write: another language does not say the activity after "without finishing" as it
// says it under way ("de protocolar", never "protocolando").
QString withoutFinishing(const PendingWrites::Write& write)
{
    const QString subject = L10n::isolated(write.subject);
    switch (write.kind) {
    case PendingWrites::Kind::filing:
        return L10n::t("Quitting without finishing filing a message on %@", subject);
    case PendingWrites::Kind::moving:
        return L10n::t("Quitting without finishing moving the position of %@", subject);
    case PendingWrites::Kind::storingSecrets:
        return L10n::t("Quitting without finishing storing the password of %@ in the keyring", subject);
    case PendingWrites::Kind::removingSecrets:
        return L10n::t("Quitting without finishing removing the passwords of %@ from the keyring", subject);
    }
    return {};
}

} // namespace

QStringList FinishingQuit::unfinished() const
{
    QStringList sentences;
    for (const Unfinished& u : m_unfinished) {
        const QString quitting = withoutFinishing(u.write);
        if (u.overdue)
            sentences << L10n::t("%@: no answer within %d s.", quitting, int((u.write.boundMs + 999) / 1000));
        else if (u.outcome && !u.outcome->sentence().isEmpty())
            sentences << L10n::t("%@: %@", quitting, u.outcome->sentence());
        else
            sentences << L10n::t("%@.", quitting);
    }
    return sentences;
}

QString FinishingQuit::notice() const
{
    switch (m_stage) {
    case Stage::waiting: {
        QStringList writes;
        for (const PendingWrites::Write& write : m_writes.running())
            writes << PendingWrites::describe(write);
        if (writes.isEmpty())
            return {};
        return L10n::t("Finishing before quitting: %@.", writes.join(QStringLiteral("; ")));
    }
    case Stage::saying:
        return unfinished().join(u' ');
    case Stage::idle:
    case Stage::ended:
        break;
    }
    return {};
}

} // namespace tessaron
