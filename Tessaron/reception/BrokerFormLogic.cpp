/*
 * Keeps a working copy of one broker's fields for the broker form and emits changed on every real
 * edit, which the sheet answers by redrawing. assembledBroker turns those copies into a trimmed
 * Broker, and canSave, testInputs and openTabKeepsEarlier all work from it. Each secret has an
 * edited flag, so save hands over only what was touched, and a test reads an untouched password
 * from the state's keyring through testPassword. runTest and abandonTest share a generation
 * counter, and a test that is stale when its awaits resume leaves the form alone. A test answer is
 * kept with the inputs it was asked about, and the constructor's handler drops it once those
 * inputs differ.
 */
#include "Tessaron/reception/BrokerFormLogic.h"

#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/model/TextRules.h"
#include "TessaronCore/model/UuidText.h"

#include <QPointer>

namespace tessaron {

// Each editable field starts as a copy of the original's. The three secrets start empty and
// unedited, and an unedited password reaches a test only through testPassword's keyring read.
BrokerFormLogic::BrokerFormLogic(Broker original, bool isNew, QObject* parent)
    : QObject(parent)
    , m_original(std::move(original))
    , m_isNew(isNew)
    , m_name(m_original.name)
    , m_bootstrap(m_original.bootstrap)
    , m_kind(m_original.kind)
    , m_vhost(m_original.vhost)
    , m_security(m_original.security)
    , m_mechanism(m_original.saslMechanism)
    , m_username(m_original.username)
    , m_caPath(m_original.caPath)
    , m_clientCertPath(m_original.clientCertPath)
    , m_clientKeyPath(m_original.clientKeyPath)
    , m_registryURL(m_original.schemaRegistryURL)
    , m_registryUsername(m_original.schemaRegistryUsername)
{
    // An answer vouches only for the values it was asked about: a change to one of them takes it away.
    connect(this, &BrokerFormLogic::changed, this, [this] {
        // The whole TestInputs is compared. Editing the name or the registry URL changes nothing
        // there, because testInputs blanks them, so the answer stays. Editing the bootstrap text
        // or typing a password changes it, so the answer goes.
        if (m_testResult && testInputs() != m_tested) {
            m_testResult.reset();
            emit testChanged();
        }
    });
}

BrokerFormLogic::~BrokerFormLogic() = default;

// The sheet matches its mechanism buttons to these strings by index, so reordering the list
// reorders what each button selects.
const QStringList& BrokerFormLogic::mechanisms()
{
    // A function-local static, built on the first call and shared by every form afterwards.
    static const QStringList list{QStringLiteral("PLAIN"), QStringLiteral("SCRAM-SHA-256"),
                                  QStringLiteral("SCRAM-SHA-512")};
    return list;
}

QString BrokerFormLogic::securitySentence(BrokerSecurity security)
{
    switch (security) {
    case BrokerSecurity::plaintext:
        return L10n::t("Nothing is encrypted and nobody is asked who they are. Fine for a broker on your own machine, "
                       "wrong for anything else.");
    case BrokerSecurity::ssl:
        return L10n::t("Encrypted, but the broker is not asking who you are.");
    case BrokerSecurity::saslPlaintext:
        return L10n::t("You prove who you are, but the connection itself is in the clear.");
    case BrokerSecurity::saslSSL:
        return L10n::t("What a managed cluster almost always wants: encrypted, and you say who you are.");
    }
    // Reached only when the value matches none of the four cases; callers then get an empty
    // sentence.
    return {};
}

// The RabbitMQ wording replaces the general sentence only in the two modes without credentials.
// Every other kind and mode pair falls through to the static sentence.
QString BrokerFormLogic::securitySentence() const
{
    // The management API always asks who is there: without credentials, RabbitMQ's own guest
    // account answers.
    if (isRabbit() && m_security == BrokerSecurity::plaintext)
        return L10n::t("Nothing is encrypted, and I sign in as guest/guest, which RabbitMQ accepts only on its own "
                       "machine.");
    if (isRabbit() && m_security == BrokerSecurity::ssl)
        return L10n::t("Encrypted, and I sign in as guest/guest, which RabbitMQ accepts only on its own machine.");
    return securitySentence(m_security);
}

// Because the edited flag is part of TestInputs, the first edit drops a shown test answer even
// when the typed value later returns to blank.
void BrokerFormLogic::setPassword(const QString& v)
{
    if (m_password == v)
        return;
    m_password = v;
    m_passwordEdited = true;
    emit changed();
}

void BrokerFormLogic::setKeyPassphrase(const QString& v)
{
    if (m_keyPassphrase == v)
        return;
    m_keyPassphrase = v;
    m_keyPassphraseEdited = true;
    emit changed();
}

void BrokerFormLogic::setRegistryPassword(const QString& v)
{
    if (m_registryPassword == v)
        return;
    m_registryPassword = v;
    m_registryPasswordEdited = true;
    emit changed();
}

// Clears both paths with a single changed signal, where two assign calls would emit twice and
// redraw twice.
void BrokerFormLogic::clearClientCertificate()
{
    if (m_clientCertPath.isEmpty() && m_clientKeyPath.isEmpty())
        return;
    m_clientCertPath.clear();
    m_clientKeyPath.clear();
    emit changed();
}

// Starting from a copy of the original carries over the identifier, the favourite flag and any
// field the form does not edit. Kind, security and mechanism are taken untrimmed.
Broker BrokerFormLogic::assembledBroker() const
{
    Broker broker = m_original;
    broker.name = TextRules::trimmed(m_name);
    broker.bootstrap = TextRules::trimmed(m_bootstrap);
    broker.vhost = TextRules::trimmed(m_vhost);
    broker.username = TextRules::trimmed(m_username);
    broker.caPath = TextRules::trimmed(m_caPath);
    broker.clientCertPath = TextRules::trimmed(m_clientCertPath);
    broker.clientKeyPath = TextRules::trimmed(m_clientKeyPath);
    broker.kind = m_kind;
    broker.security = m_security;
    broker.saslMechanism = m_mechanism;
    // Only the assembled broker loses the registry fields. The typed values stay in the form, so
    // switching back to Kafka brings them back.
    if (isRabbit()) {
        broker.schemaRegistryURL.clear();
        broker.schemaRegistryUsername.clear();
        // A hidden user name would sign in with the guest password: the account is guest's, as said.
        if (!m_security.needsCredentials())
            broker.username.clear();
    } else {
        broker.schemaRegistryURL = TextRules::trimmed(m_registryURL);
        broker.schemaRegistryUsername = TextRules::trimmed(m_registryUsername);
    }
    return broker;
}

// Works on the trimmed broker. A name of "   " fails, and so does saslSSL with an empty user name.
// Plaintext with a name and an address passes whatever the user field holds.
bool BrokerFormLogic::canSave() const
{
    const Broker broker = assembledBroker();
    if (broker.name.isEmpty() || broker.bootstrap.isEmpty())
        return false;
    return !m_security.needsCredentials() || !broker.username.isEmpty();
}

bool BrokerFormLogic::signsInWithGuestPassword() const
{
    // kept covers an existing broker whose saved mode needed credentials and whose password field
    // is untouched. testPassword reads the stored password there, so guest's is not the one used.
    const bool kept = !m_isNew && !m_passwordEdited && m_original.security.needsCredentials();
    // Example: a new RabbitMQ broker set to saslPlaintext with a blank password gives true. The
    // same broker with any typed password gives false.
    return isRabbit() && m_security.needsCredentials() && m_password.isEmpty() && !kept;
}

std::optional<QString> BrokerFormLogic::passwordToStore() const
{
    // An empty optional means the keyring entry stays as it is. An edited empty string is passed
    // on as an empty value.
    return m_passwordEdited ? std::optional<QString>(m_password) : std::nullopt;
}

std::optional<QString> BrokerFormLogic::registryPasswordToStore() const
{
    return m_registryPasswordEdited ? std::optional<QString>(m_registryPassword) : std::nullopt;
}

std::optional<QString> BrokerFormLogic::keyPassphraseToStore() const
{
    return m_keyPassphraseEdited ? std::optional<QString>(m_keyPassphrase) : std::nullopt;
}

// An edited blank password on Kafka is passed as an empty string, while on RabbitMQ it becomes
// none.
QCoro::Task<std::optional<QString>> BrokerFormLogic::testPassword(AppState* app) const
{
    // A blank one is no password to RabbitMQ: the test signs in as the saved broker will.
    if (m_passwordEdited)
        co_return isRabbit() && m_password.isEmpty() ? std::nullopt : std::optional<QString>(m_password);
    // The stored password belongs to the saved broker: only its own mode decides whether it is used.
    if (!m_original.security.needsCredentials() || !app)
        co_return std::nullopt;
    // The read is keyed by the original identifier, because the keyring holds secrets only for the
    // saved broker.
    auto read = app->storedPassword(m_original.id);
    co_return co_await std::move(read);
}

// Whitespace alone does not count as a URL here, so "  " keeps the login fields hidden.
bool BrokerFormLogic::showsRegistryLogin() const { return !TextRules::trimmed(m_registryURL).isEmpty(); }

bool BrokerFormLogic::showsKeyPassphrase() const
{
    return showsTLS() && !m_clientCertPath.isEmpty() && !m_clientKeyPath.isEmpty();
}

// Looks for an open session with this broker's identifier and gives false when there is none.
bool BrokerFormLogic::openTabKeepsEarlier(const AppState& app) const
{
    for (const BrokerSession* session : app.sessions()) {
        if (session->id() != m_original.id)
            continue;
        Broker typed = assembledBroker();
        // Being a regular is the reception's mark, no setting the tab reads.
        typed.isFavorite = session->broker().isFavorite;
        // Any edited secret counts, because the typed broker cannot show whether a password
        // changed.
        return typed != session->broker() || m_passwordEdited || m_keyPassphraseEdited || m_registryPasswordEdited;
    }
    return false;
}

QString BrokerFormLogic::fileNumber() const { return uuidText(m_original.id).left(8); }

// These are the values that decide whether an answer still describes the form. Trimming applies,
// so adding a trailing space to the address keeps the answer.
BrokerFormLogic::TestInputs BrokerFormLogic::testInputs() const
{
    // The name, the favourite mark and the registry play no part in a connection test.
    Broker broker = assembledBroker();
    broker.name.clear();
    broker.isFavorite = false;
    broker.schemaRegistryURL.clear();
    broker.schemaRegistryUsername.clear();
    return TestInputs{broker, m_passwordEdited, m_password, m_keyPassphraseEdited, m_keyPassphrase};
}

// Returns at once while a test is running, when the form cannot be saved, or without a state.
QCoro::Task<> BrokerFormLogic::runTest(AppState* app)
{
    if (m_testing || !canSave() || !app)
        co_return;
    // The QPointer reports whether the form was deleted during either await.
    QPointer<BrokerFormLogic> self(this);
    // Each run takes a new generation. abandonTest also bumps it, so a run resuming after either
    // one sees the mismatch and returns.
    const quint64 generation = ++m_testGeneration;
    m_testing = true;
    // The old answer is cleared and the sheet told before the first await, so the spinner replaces
    // the stamp at once.
    m_testResult.reset();
    emit testChanged();

    // The snapshot is taken before any await and compared once the answer comes back.
    const TestInputs asked = testInputs();
    // An edited passphrase is tried as typed (empty means none); otherwise the keyring's.
    const std::optional<QString> passphrase = keyPassphraseToStore();
    QPointer<AppState> state(app);
    auto reading = testPassword(app);
    const std::optional<QString> password = co_await std::move(reading);
    // A stale run touches nothing, not even m_testing, which abandonTest has already cleared.
    if (!self || generation != m_testGeneration)
        co_return;
    // With the state gone there is nothing to ask, so the test ends without an answer.
    if (!state) {
        m_testing = false;
        emit testChanged();
        co_return;
    }
    auto task = state->test(asked.broker, password, passphrase);
    const AppState::TestResult result = co_await std::move(task);
    if (!self || generation != m_testGeneration)
        co_return;
    m_testing = false;
    // An answer about values the user has since changed would vouch for the wrong broker.
    if (testInputs() == asked) {
        m_testResult = result;
        m_tested = asked;
        // Counted on every kept answer, so the sheet slams its stamp again even when the result
        // equals the previous one.
        ++m_stampStrikes;
    }
    emit testChanged();
}

// Nothing is said unless a result exists and it answered.
QString BrokerFormLogic::answeredSentence() const
{
    if (!m_testResult || !m_testResult->isAnswered())
        return {};
    const int found = m_testResult->topics();
    // The tested kind matches the current one, since a kind change alters testInputs and drops the
    // answer. Example: RabbitMQ with 3 found gives the "%d queues" sentence with 3, and 1 found
    // gives "One queue".
    if (m_tested && m_tested->broker.kind == BrokerKind::rabbitmq)
        return found == 1 ? L10n::t("It answered. One queue.") : L10n::t("It answered. %d queues.", found);
    return found == 1 ? L10n::t("It answered. One topic.") : L10n::t("It answered. %d topics.", found);
}

// The bump runs even when idle. While testing, the pending runTest will see the new generation and
// return, so m_testing is cleared here instead.
void BrokerFormLogic::abandonTest()
{
    ++m_testGeneration;
    if (!m_testing)
        return;
    m_testing = false;
    emit testChanged();
}

QCoro::Task<bool> BrokerFormLogic::save(AppState* app)
{
    // Everything is taken before the call: a successful save clears the state's broker under edit,
    // which may close and delete this form's view before the call returns.
    const Broker broker = assembledBroker();
    const std::optional<QString> password = passwordToStore();
    const std::optional<QString> passphrase = keyPassphraseToStore();
    const std::optional<QString> registry = registryPasswordToStore();
    QPointer<BrokerFormLogic> self(this);
    // Secrets whose optional is empty are passed as none, and the state keeps what it already has
    // for them.
    auto saving = app->save(broker, password, passphrase, registry);
    const std::optional<QString> refusal = co_await std::move(saving);
    // The refusal is shown only if the form still exists after the await.
    if (refusal) {
        if (self)
            showRefusal(refusal);
        co_return false;
    }
    // A successful save clears any refusal left from an earlier attempt.
    if (self)
        showRefusal(std::nullopt);
    co_return true;
}

// Removes the saved broker as it was opened, not the typed one, and does so synchronously.
bool BrokerFormLogic::forget(AppState& app)
{
    const std::optional<QString> refusal = app.remove(m_original);
    showRefusal(refusal);
    return !refusal;
}

// Emits only when the refusal actually changes, so repeated successes cause no redraw.
void BrokerFormLogic::showRefusal(const std::optional<QString>& refusal)
{
    if (m_refusal == refusal)
        return;
    m_refusal = refusal;
    emit refusalChanged();
}

} // namespace tessaron
