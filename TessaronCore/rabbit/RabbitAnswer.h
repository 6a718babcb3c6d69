#pragma once

#include "TessaronCore/model/KafkaError.h"
#include "TessaronCore/model/Message.h"
#include "TessaronCore/model/QueueBinding.h"
#include "TessaronCore/model/Topic.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <utility>

namespace tessaron {

// Reads the management API's answers into the shared records. Every reader takes whatever
// bytes arrived: a missing field takes its fallback and a field of the wrong JSON type counts as
// missing, so no answer can crash the reader.
struct RabbitAnswer {
    struct Queues {
        QList<Topic> queues;
        // Each queue's consumers, where the server counted them.
        QHash<QString, int64_t> consumers;
    };

    // One page of a paged listing, or the whole listing of a server that answers without pages.
    struct QueuePage {
        Queues queues;
        int64_t pageCount = 1;
        // The virtual host's queues when the page was made; absent when the answer does not say.
        std::optional<int64_t> totalCount;
    };

    // Absent unless the answer is a JSON array of objects. Queues come in name order.
    static std::optional<Queues> queues(const QByteArray& answer);
    // A paged answer (an object whose "items" is an array of objects) or an array of objects;
    // absent for anything else.
    static std::optional<QueuePage> queuePage(const QByteArray& answer);
    // Empty unless the answer is a JSON array of objects.
    static QList<QueueBinding> bindings(const QByteArray& answer);
    // Empty unless the answer is a JSON array of objects; offsets count from 0. A payload the server
    // cut keeps its whole size as the message's wholePayloadSize().
    static QList<Message> messages(const QByteArray& answer, const QString& queue);

    // Reads a get's answer as its bytes arrive, a message at a time: only the messages are held,
    // never the answer, and what they hold stays within `budget` bytes. Each message keeps its
    // properties whole; its payload is cut where the rest would not fit, so that every later
    // message still has room for its properties and a little payload (1 KiB each).
    class MessageReader {
    public:
        enum class Fault {
            none,
            notAnArrayOfObjects,
            // The properties and headers of the messages alone pass the budget.
            propertiesPassBudget,
        };

        MessageReader(QString queue, int64_t asked, qint64 budget);
        // False once the answer has a fault; nothing more is read then.
        bool feed(QByteArrayView bytes);
        // After the last bytes: false when the answer was not a whole JSON array of objects.
        bool finish();
        Fault fault() const { return m_fault; }
        QList<Message> takeMessages() { return std::exchange(m_messages, {}); }
        // What one message's properties (headers, routing key) held, on average, in bytes.
        std::optional<qint64> propertiesPerMessage() const;
        // What the messages read so far hold, in bytes.
        qint64 kept() const { return m_kept; }
        int64_t read() const { return m_read; }

    private:
        enum class Phase { start, firstElement, element, inElement, commaOrEnd, end };
        void take(const char* begin, const char* end);
        bool fail(Fault fault);

        QString m_queue;
        int64_t m_asked;
        qint64 m_budget;
        QList<Message> m_messages;
        QByteArray m_pending;
        qsizetype m_scanned = 0; // how far into m_pending the scan has come
        qsizetype m_elementStart = 0;
        Phase m_phase = Phase::start;
        int m_depth = 0;
        bool m_inString = false;
        bool m_escaped = false;
        Fault m_fault = Fault::none;
        qint64 m_kept = 0;
        qint64 m_properties = 0;
        int64_t m_read = 0;
    };
    // True only when the answer is an object whose "routed" is the boolean false.
    static bool routedNowhere(const QByteArray& answer);
    // Whether the answer has the shape of the management API's lists (a JSON array of objects)
    // or of its publish answer (an object with a boolean "routed"). Anything else came from
    // something that is not the management API.
    static bool isArrayOfObjects(const QByteArray& answer);
    static bool isPublishAnswer(const QByteArray& answer);

    // A header value as text: text as is, numbers in decimal, booleans "true"/"false", null as
    // "null", arrays and objects as compact JSON.
    static QString headerText(const QJsonValue& value);
    // A JSON number that is a whole number within 64 bits.
    static std::optional<int64_t> integer(const QJsonValue& value);

    // The management API's "reason" of an error answer, trimmed; empty when there is none.
    static QString reason(const QByteArray& body);
    // The error of an answer whose status is outside 200-299, to a request in `vhost`.
    static KafkaError statusError(int status, const QByteArray& body, const QUrl& base,
                                  const QString& vhost = QStringLiteral("/"));
    // Whether statusError gave the management API's bare "Not Found" (a missing queue or virtual host).
    static bool isNotFound(const KafkaError& error);
    // Any refusal the broker gave with a 404, whatever its reason.
    static bool isAnswer404(const KafkaError& error);
    // The first `count` user-perceived characters of the body, or empty text when it is not UTF-8.
    static QString excerpt(const QByteArray& body, int count = 200);
};

} // namespace tessaron
