/*
 * Keeps the application-wide state: the saved broker list in memory and in brokers.json, the open
 * broker sessions, and the broker secrets in the keyring. Every keyring read and write runs as a
 * job on one serial queue, so the jobs complete in order off the main thread and are awaited by
 * coroutines. Each change to the list follows one pattern: publish the new list, write it at once,
 * and on a failed write publish the previous list again and return a localised reason. Coroutines
 * that can outlive the object hold a QPointer to it and check it after each suspension before
 * touching state. Both AI tool detection and the stored tool preference feed followAITool, which
 * derives the published tool and availability.
 */
#include "Tessaron/state/AppState.h"

#include "Tessaron/state/PendingWrites.h"
#include "Tessaron/state/SessionText.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/model/UuidText.h"
#include "TessaronCore/prefs/Preferences.h"
#include "VelkinAI/AIProvider.h"

namespace tessaron {

namespace {

// Sentences of a save that did not reach the disk or the keyring, in the language in force.
QString fileRefused()
{
    // Each helper calls L10n::t when it is called, so the sentence comes out in the language in
    // force at that moment.
    return L10n::t("I couldn't write brokers.json, so this broker is not on file. Check that your data folder is "
                   "writable, then save again.");
}

QString removalRefused()
{
    return L10n::t("I couldn't write brokers.json, so this broker is still on file, passwords and all. Check that your "
                   "data folder is writable, then try again.");
}

QString favoriteRefused()
{
    return L10n::t("I couldn't write brokers.json, so the favourite did not change. Check that your data folder is "
                   "writable, then try again.");
}

QString keyringRefused()
{
    return L10n::t("The broker is on file, but the keyring refused its password, so the password is not saved. Check "
                   "that your keyring is running and unlocked, then save again.");
}

Broker defaultBroker()
{
    // Each call makes a fresh random id. m_default keeps the one made here so that
    // dropUntouchedDefault can find it again by equality.
    Broker broker;
    broker.id = QUuid::createUuid();
    broker.name = QStringLiteral("Local");
    broker.kind = BrokerKind::kafka;
    broker.bootstrap = QStringLiteral("localhost:19092");
    broker.security = BrokerSecurity::plaintext;
    broker.saslMechanism = QStringLiteral("PLAIN");
    return broker;
}

bool hasRegistryLogin(const Broker& broker)
{
    // Both a URL and a username are required. A URL of only spaces trims to empty and gives false,
    // so no registry secret is read for that broker, and save removes any stored one.
    return !broker.schemaRegistryURL.trimmed().isEmpty() && !broker.schemaRegistryUsername.isEmpty();
}

// One secret, read on the keyring queue.
QCoro::Task<std::optional<QString>> secretOf(std::shared_ptr<SerialQueue> queue, Keychain keychain, QString account)
{
    // The read queues behind every earlier keyring job, so it sees any write that was started
    // before it.
    auto job =
        queue->run([keychain = std::move(keychain), account = std::move(account)] { return keychain.get(account); });
    co_return co_await std::move(job);
}

// A forgotten broker's secrets leave the keyring, on the pending writes until they have.
QCoro::Task<> forgetSecrets(std::shared_ptr<SerialQueue> queue, Keychain keychain, Broker broker)
{
    // The removal is listed under the broker's name until the job has run. The ticket always ends
    // as done, because the results of the three removals are not looked at.
    auto ticket =
        PendingWrites::standard().begin(PendingWrites::Kind::removingSecrets, broker.name, AppState::keyringCallLimit);
    auto job = queue->run([keychain = std::move(keychain), id = broker.id] {
        // All three accounts are removed whatever the broker used, so a secret left over from an
        // earlier setting goes too.
        keychain.remove(AppState::passwordAccount(id));
        keychain.remove(AppState::clientKeyAccount(id));
        keychain.remove(AppState::registryAccount(id));
    });
    co_await std::move(job);
    ticket.end(AppOutcome::makeDone(QString()));
}

// What startSession's keyring job hands back. A field stays empty when the broker does not use
// that secret.
struct SessionSecrets {
    std::optional<QString> password;
    std::optional<QString> clientKey;
    std::optional<QString> registry;
};

} // namespace

QString AppState::Action::id() const
{
    switch (m_case) {
    case produce:
        // For example, a message with id "m1" gives "produce-m1", and no message gives
        // "produce-new". A reset of group "g" with no topic gives "reset-g-".
        return QStringLiteral("produce-") + (m_message ? m_message->id() : QStringLiteral("new"));
    case resetOffsets:
        return QStringLiteral("reset-") + m_group->id + u'-' + (m_topic ? m_topic->name : QString());
    case ask:
        return QStringLiteral("ask");
    }
    return {};
}

bool operator==(const AppState::Action& a, const AppState::Action& b)
{
    // Groups and topics are compared whole, but messages only by id. So two produce actions on
    // messages with the same id compare equal, and setAction emits nothing when one replaces the
    // other.
    if (a.m_case != b.m_case || a.m_group != b.m_group || a.m_topic != b.m_topic
        || a.m_message.has_value() != b.m_message.has_value())
        return false;
    return !a.m_message || a.m_message->id() == b.m_message->id();
}

// A null factory falls back to the live one. Each state object gets its own keyring queue.
AppState::AppState(std::shared_ptr<ClientFactory> clients, QObject* parent)
    : QObject(parent)
    , m_clients(clients ? std::move(clients) : ClientFactory::live())
    , m_keyring(std::make_shared<SerialQueue>("tessaron.velkin.keyring"))
{
    // A stored empty list stays empty; only nothing at all gives the default broker, which is
    // not written until some change saves the list.
    if (std::optional<QList<Broker>> loaded = m_store.load()) {
        m_brokers = std::move(*loaded);
    } else {
        m_default = defaultBroker();
        m_brokers = {*m_default};
    }
    // A new choice of tool takes effect among the tools already found.
    connect(&Preferences::standard(), &Preferences::changed, this, [this](Pref key) {
        if (key == Pref::aiProvider)
            followAITool();
    });
}

AppState::~AppState() = default;

QString AppState::passwordAccount(const QUuid& id) { return uuidText(id); }
QString AppState::clientKeyAccount(const QUuid& id) { return uuidText(id) + QStringLiteral(".clientkey"); }
QString AppState::registryAccount(const QUuid& id) { return uuidText(id) + QStringLiteral(".registry"); }

void AppState::setBrokers(const QList<Broker>& brokers)
{
    // The whole list is compared, so publishing an identical list emits nothing.
    if (m_brokers == brokers)
        return;
    m_brokers = brokers;
    emit brokersChanged();
}

void AppState::setEditing(const std::optional<Broker>& broker)
{
    if (m_editing == broker)
        return;
    m_editing = broker;
    emit editingChanged();
}

void AppState::setSelected(const std::optional<QUuid>& id)
{
    if (m_selected == id)
        return;
    m_selected = id;
    emit selectedChanged();
    // A tab chosen again shows its selections read afresh.
    if (BrokerSession* session = activeSession())
        session->followSelection();
}

void AppState::setShowingPicker(bool showing)
{
    if (m_showingPicker == showing)
        return;
    m_showingPicker = showing;
    emit showingPickerChanged();
}

void AppState::setAIDetecting(bool detecting)
{
    if (m_aiDetecting == detecting)
        return;
    m_aiDetecting = detecting;
    emit aiDetectingChanged();
}

void AppState::followAITool()
{
    // As a run resolves it: the stored choice when it is installed, else the first found.
    const std::optional<AICLI> chosen = AICLI::fromRawValue(Preferences::standard().text(Pref::aiProvider));
    std::optional<AICLI> tool;
    if (chosen && m_aiTools.contains(*chosen)) {
        tool = chosen;
    } else {
        // For example, if the stored choice was not found by the last search, the first
        // AICLI::allCases() entry present in m_aiTools is used. If nothing was found, m_aiTool
        // becomes empty and m_aiAvailable false.
        for (AICLI cli : AICLI::allCases()) {
            if (m_aiTools.contains(cli)) {
                tool = cli;
                break;
            }
        }
    }
    const QString raw = tool ? tool->rawValue() : QString();
    // The two published values are checked separately, so each signals only on its own change.
    if (m_aiTool != raw) {
        m_aiTool = raw;
        emit aiToolChanged();
    }
    if (m_aiAvailable != tool.has_value()) {
        m_aiAvailable = tool.has_value();
        emit aiAvailableChanged();
    }
}

void AppState::setAction(const std::optional<Action>& action)
{
    if (m_action == action)
        return;
    m_action = action;
    emit actionChanged();
}

BrokerSession* AppState::activeSession() const
{
    // Returns null when nothing is selected, and also when the selected id has no open session.
    if (!m_selected)
        return nullptr;
    for (BrokerSession* session : m_sessions) {
        if (session->id() == *m_selected)
            return session;
    }
    return nullptr;
}

void AppState::open(const Broker& broker)
{
    for (BrokerSession* session : m_sessions) {
        // An already open session is only brought to the front; the broker passed in does not
        // replace the one it was opened with.
        if (session->id() == broker.id) {
            setSelected(broker.id);
            setShowingPicker(false);
            return;
        }
    }
    // The session starts with no secrets and is parented to this object. The keyring read is not
    // awaited, so open returns at once.
    auto* session = new BrokerSession(broker, std::nullopt, std::nullopt, std::nullopt, m_clients, this);
    m_sessions.append(session);
    emit sessionsChanged();
    setSelected(broker.id);
    setShowingPicker(false);
    startDetached(startSession(session, broker));
}

QCoro::Task<> AppState::startSession(QPointer<BrokerSession> session, Broker broker)
{
    QPointer<AppState> self(this);
    // Called before the first suspension, so the session is in this state before open returns.
    session->awaitSecrets();
    // A keyring that cannot be reached reads as no secret: the broker opens without it and the
    // connection's own failure says what is missing.
    const bool password = broker.security.needsCredentials();
    const bool clientKey = broker.usesClientCertificate();
    const bool registry = hasRegistryLogin(broker);
    // The job captures the keychain copy, the id and the flags, never this object. Only the
    // secrets the broker uses are read, in the order password, client key, registry.
    auto job = m_keyring->run([keychain = m_secrets, id = broker.id, password, clientKey, registry] {
        SessionSecrets secrets;
        if (password)
            secrets.password = keychain.get(passwordAccount(id));
        if (clientKey)
            secrets.clientKey = keychain.get(clientKeyAccount(id));
        if (registry)
            secrets.registry = keychain.get(registryAccount(id));
        return secrets;
    });
    const SessionSecrets secrets = co_await std::move(job);
    // Closed while the keyring answered (its deletion may still be pending): nothing to connect.
    if (!self || !session || !m_sessions.contains(session.data()))
        co_return;
    session->setSecrets(secrets.password, secrets.clientKey, secrets.registry);
    co_await session->connectBroker();
}

void AppState::close(const QUuid& id)
{
    QList<BrokerSession*> closing;
    // Every session with the id is collected first, so m_sessions is not changed while it is being
    // iterated.
    for (BrokerSession* session : m_sessions) {
        if (session->id() == id)
            closing.append(session);
    }
    if (!closing.isEmpty()) {
        closing.first()->disconnectBroker();
        for (BrokerSession* session : closing)
            m_sessions.removeOne(session);
        emit sessionsChanged();
        // Views may still hold the session during this turn of the event loop; its coroutines
        // check for it after every suspension.
        for (BrokerSession* session : closing)
            session->deleteLater();
    }
    // For example, with tabs A, B and C and B selected, closing B leaves A and C and selects C.
    // Closing an unselected tab keeps the selection.
    if (m_selected == id)
        setSelected(m_sessions.isEmpty() ? std::nullopt : std::optional<QUuid>(m_sessions.last()->id()));
    if (m_sessions.isEmpty())
        setShowingPicker(false);
}

// The whole list is saved in one write, never a single entry.
bool AppState::writeBrokers() { return m_store.saveNow(m_brokers); }

QCoro::Task<std::optional<QString>> AppState::save(Broker broker, std::optional<QString> password,
                                                   std::optional<QString> clientKeyPassword,
                                                   std::optional<QString> registryPassword)
{
    QPointer<AppState> self(this);
    const QList<Broker> previous = m_brokers;
    QList<Broker> brokers = m_brokers;
    // A known id is replaced in place, keeping its position in the list; a new id is appended at
    // the end.
    auto it = std::find_if(brokers.begin(), brokers.end(), [&](const Broker& b) { return b.id == broker.id; });
    if (it != brokers.end())
        *it = broker;
    else
        brokers.append(broker);
    setBrokers(brokers);
    // The write happens before any suspension, so no other change can come between publishing the
    // list and writing it.
    if (!writeBrokers()) {
        // What is shown stays what is on file; the form stays open with the reason.
        setBrokers(previous);
        co_return fileRefused();
    }
    // Each secret: none keeps the stored one, an empty one removes it, and a broker that no longer
    // uses it loses it; only a refused non-empty one is a failure. An unlock prompt may keep the
    // first call waiting on the user; the others follow at once.
    auto ticket = PendingWrites::standard().begin(PendingWrites::Kind::storingSecrets, broker.name, keyringCallLimit);
    auto job =
        m_keyring->run([keychain = m_secrets, id = broker.id, password, clientKeyPassword, registryPassword,
                        usesPassword = broker.security.needsCredentials(),
                        usesClientKey = broker.usesClientCertificate(), usesRegistry = hasRegistryLogin(broker)] {
            bool refused = false;
            // Cases: a secret the broker does not use is removed whatever was passed; no secret
            // leaves the stored one alone; any given secret goes to set. For example, a failed set
            // of "pw" counts as refused, while a failed set of an empty string does not.
            const auto store = [&](bool used, const std::optional<QString>& secret, const QString& account) {
                if (!used) {
                    keychain.remove(account);
                } else if (secret) {
                    const bool stored = keychain.set(*secret, account);
                    refused = refused || (!secret->isEmpty() && !stored);
                }
            };
            store(usesPassword, password, passwordAccount(id));
            store(usesClientKey, clientKeyPassword, clientKeyAccount(id));
            store(usesRegistry, registryPassword, registryAccount(id));
            return refused;
        });
    const bool refused = co_await std::move(job);
    // The ticket is ended on both paths before the coroutine returns.
    ticket.end(refused ? AppOutcome::makeRefused(keyringRefused()) : AppOutcome::makeDone(QString()));
    if (refused)
        co_return keyringRefused();
    // After the suspension only the edit is cleared, and only if the object still exists. A
    // refusal returns before this point, so the form stays open.
    if (self)
        setEditing(std::nullopt);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AppState::registryPassword(Broker broker) const
{
    // When the broker has no registry login, the result is nothing without any keyring call.
    if (!hasRegistryLogin(broker))
        co_return std::nullopt;
    auto read = secretOf(m_keyring, m_secrets, registryAccount(broker.id));
    co_return co_await std::move(read);
}

QCoro::Task<std::optional<QString>> AppState::storedPassword(QUuid id) const
{
    auto read = secretOf(m_keyring, m_secrets, passwordAccount(id));
    co_return co_await std::move(read);
}

std::optional<QString> AppState::toggleFavorite(const QUuid& id)
{
    const QList<Broker> previous = m_brokers;
    QList<Broker> brokers = m_brokers;
    // An unknown id returns nothing without writing.
    for (Broker& broker : brokers) {
        if (broker.id == id) {
            broker.isFavorite = !broker.isFavorite;
            setBrokers(brokers);
            if (!writeBrokers()) {
                // What is shown stays what is on file.
                setBrokers(previous);
                return favoriteRefused();
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QList<Broker> AppState::brokersFavoritesFirst() const
{
    QList<Broker> ordered;
    // Within each group the saved order is kept. For example, [A, B*, C, D*] gives [B, D, A, C].
    for (const Broker& broker : m_brokers) {
        if (broker.isFavorite)
            ordered.append(broker);
    }
    for (const Broker& broker : m_brokers) {
        if (!broker.isFavorite)
            ordered.append(broker);
    }
    return ordered;
}

std::optional<QString> AppState::remove(const Broker& broker)
{
    const QList<Broker> previous = m_brokers;
    QList<Broker> brokers = m_brokers;
    brokers.removeIf([&](const Broker& b) { return b.id == broker.id; });
    setBrokers(brokers);
    // Nothing else happens until the list is on file. On failure the session stays open and the
    // secrets are not touched.
    if (!writeBrokers()) {
        // Still on file, so it stays listed, open and with its secrets: it would be back after a restart.
        setBrokers(previous);
        return removalRefused();
    }
    // Only after a successful write is the tab closed and the secret removal started. The removal
    // is not awaited, so remove returns before the secrets are gone.
    close(broker.id);
    startDetached(forgetSecrets(m_keyring, m_secrets, broker));
    setEditing(std::nullopt);
    return std::nullopt;
}

void AppState::dropUntouchedDefault()
{
    // contains compares the whole broker, so a default whose fields were edited and saved no
    // longer matches and stays in the list.
    if (!m_default || !m_brokers.contains(*m_default))
        return;
    // An open tab for the default counts as touching it, so it is kept.
    for (BrokerSession* session : m_sessions) {
        if (session->id() == m_default->id)
            return;
    }
    const QList<Broker> previous = m_brokers;
    QList<Broker> brokers = m_brokers;
    brokers.removeAll(*m_default);
    setBrokers(brokers);
    if (!writeBrokers())
        setBrokers(previous);
}

QCoro::Task<AppState::TestResult> AppState::test(Broker broker, std::optional<QString> password,
                                                 std::optional<QString> clientKeyPassword)
{
    // The clients and the factory are held by this coroutine, so the test finishes even when the
    // state object is gone; nothing of the state is touched after a suspension.
    const std::shared_ptr<ClientFactory> clients = m_clients;
    std::optional<QString> clientKey;
    // The client-key passphrase is resolved only for certificate brokers. For example, a typed ""
    // becomes none, no value at all falls back to the keyring, and an empty stored value also
    // becomes none.
    if (broker.usesClientCertificate()) {
        if (clientKeyPassword) {
            clientKey = clientKeyPassword;
        } else {
            auto read = secretOf(m_keyring, m_secrets, clientKeyAccount(broker.id));
            clientKey = co_await std::move(read);
        }
        if (clientKey && clientKey->isEmpty())
            clientKey.reset();
    }
    std::optional<TestResult> result;
    LocalText refusal;
    bool credentialsRefused = false;
    try {
        QList<Topic> listed;
        if (broker.kind == BrokerKind::rabbitmq) {
            const std::shared_ptr<RabbitClient> client =
                clients->makeRabbit(broker, password, clientKey, testTimeoutMs);
            listed = co_await client->queues();
        } else {
            const std::shared_ptr<KafkaReading> client = clients->makeKafka(broker, password, clientKey, testTimeoutMs);
            listed = co_await client->topics(testTimeoutMs);
        }
        // Internal topics are not counted. For example, five listed with two internal gives 3.
        result = TestResult::answered(
            int(std::count_if(listed.begin(), listed.end(), [](const Topic& t) { return !t.isInternal; })));
    } catch (const std::exception& error) {
        refusal = errorSaid(error);
        // Only a KafkaError that reports refused credentials counts as a refusal; any other
        // exception reads as unanswered.
        const auto* kafka = dynamic_cast<const KafkaError*>(&error);
        credentialsRefused = kafka && kafka->refusedCredentials();
    }
    if (result)
        co_return *result;
    co_return credentialsRefused ? TestResult::refused(refusal) : TestResult::unanswered(refusal);
}

QCoro::Task<> AppState::refreshAIAvailability()
{
    QPointer<AppState> self(this);
    // Each call takes a new search number. If search 1 finishes after search 2 has started, the
    // numbers differ and search 1 returns without touching anything, leaving aiDetecting to search
    // 2.
    const quint64 search = ++m_aiSearch;
    setAIDetecting(true);
    const AIProvider provider;
    auto detection = provider.detect();
    const AITools found = co_await std::move(detection);
    if (!self || search != m_aiSearch)
        co_return;
    if (m_aiTools != found) {
        m_aiTools = found;
        emit aiToolsChanged();
    }
    // Called even when the found set is unchanged, so a preference change made during the search
    // is still applied.
    followAITool();
    setAIDetecting(false);
}

} // namespace tessaron
