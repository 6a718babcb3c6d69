#pragma once

#include "TessaronCore/l10n/LocalText.h"

#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <exception>

namespace tessaron {

// The error of the Kafka reader, the Kafka writer and the RabbitMQ client: the library's code
// (or an HTTP status, or the program's own -1), a short lower-case sentence kept as what it means
// (drawn in the language in force) and, apart from it, the library's own words for the failure,
// marked as that library's: librdkafka's unless told they are Qt's.
class KafkaError : public std::exception {
public:
    // Whose words `libraryWords` are.
    enum class Words { librdkafka, qt };

    KafkaError(int32_t code, LocalText sentence, bool uncertain = false)
        : KafkaError(code, std::move(sentence), QString(), uncertain)
    { }
    // Words as they came (a test's, a peer's).
    KafkaError(int32_t code, const char* verbatim, bool uncertain = false)
        : KafkaError(code, LocalText(QString::fromUtf8(verbatim)), QString(), uncertain)
    { }
    KafkaError(int32_t code, LocalText sentence, QString libraryWords, bool uncertain = false)
        : KafkaError(code, std::move(sentence), std::move(libraryWords), Words::librdkafka, uncertain)
    { }
    KafkaError(int32_t code, LocalText sentence, QString libraryWords, Words whose, bool uncertain = false)
        : m_code(code)
        , m_sentence(std::move(sentence))
        , m_library(std::move(libraryWords))
        , m_whose(whose)
        , m_utf8(message().toUtf8())
        , m_uncertain(uncertain)
    { }
    // The sentence with Qt's own words for the failure beside it.
    static KafkaError inQtWords(int32_t code, LocalText sentence, QString qtWords, bool uncertain = false)
    {
        return KafkaError(code, std::move(sentence), std::move(qtWords), Words::qt, uncertain);
    }

    int32_t code() const { return m_code; }
    // The sentence alone, and the library's own words (English, as it wrote them), if any.
    const LocalText& sentence() const { return m_sentence; }
    const QString& libraryWords() const { return m_library; }
    Words whoseWords() const { return m_whose; }
    // The sentence with the library's words after it, marked as the library's.
    LocalText said() const
    {
        if (m_library.isEmpty())
            return m_sentence;
        return m_whose == Words::qt ? LocalText::of("%@ (Qt: %@)", m_sentence, m_library)
                                    : LocalText::of("%@ (librdkafka: %@)", m_sentence, m_library);
    }
    // `said`, drawn in the language in force.
    QString message() const { return said().text(); }
    QString description() const { return message(); }
    // As drawn when it was made, for logs.
    const char* what() const noexcept override { return m_utf8.constData(); }

    // Transport failure, all brokers down, timed out (also while still queued for a broker that never
    // took the request, as a loaded machine has it): the session treats these as a lost connection.
    bool isTimeout() const { return m_code == -195 || m_code == -187 || m_code == -185 || m_code == -166; }
    // A write whose request went out and whose answer never came: the broker may have done it.
    bool isUncertain() const { return m_uncertain; }
    // The broker answered and turned away who this client said it was.
    static KafkaError credentialsRefused(int32_t code, LocalText sentence, QString libraryWords = QString())
    {
        KafkaError error(code, std::move(sentence), std::move(libraryWords));
        error.m_credentialsRefused = true;
        return error;
    }
    static KafkaError credentialsRefused(int32_t code, const char* verbatim)
    {
        return credentialsRefused(code, LocalText(QString::fromUtf8(verbatim)));
    }
    bool refusedCredentials() const { return m_credentialsRefused; }
    // The broker's refusal of a topic this user may not read (or write) for its ACLs.
    static constexpr int32_t topicAuthorizationFailed = 29;
    // A request that one broker left unanswered while the rest of the cluster answers: what that
    // broker holds is unknown, and the connection is not lost.
    static constexpr int32_t partlyUnanswered = -4;

    friend bool operator==(const KafkaError& a, const KafkaError& b)
    {
        return a.m_code == b.m_code && a.m_sentence == b.m_sentence && a.m_library == b.m_library
            && a.m_whose == b.m_whose;
    }

private:
    int32_t m_code;
    LocalText m_sentence;
    QString m_library;
    Words m_whose = Words::librdkafka;
    QByteArray m_utf8;
    bool m_uncertain = false;
    bool m_credentialsRefused = false;
};

// A fact the application knows it cannot observe (a listing, a partition) and why.
struct Unobservable {
    QString subject;
    QString reason;
    friend bool operator==(const Unobservable&, const Unobservable&) = default;
};

inline size_t qHash(const Unobservable& u, size_t seed = 0) { return qHashMulti(seed, u.subject, u.reason); }

} // namespace tessaron
