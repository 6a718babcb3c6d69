/*
 * Builds the demo's records and puts them into either the mock cluster or a named broker. Each
 * generator below returns a batch of (partition, record) pairs stamped by a Clock. seed() draws
 * them in a fixed order from one fixed-seed random generator, adds the restricted topics'
 * shipments, and hands the whole list to the mock cluster or to a KafkaSeeder. On a real broker
 * the constructor then starts Traffic, which keeps adding orders numbered on from the topic's end,
 * and DemoKafkaGroups. plan() states each seeded topic's partitions and message count, and the
 * generators must produce exactly that.
 */
#include "DemoKafka.h"

#include "DemoKafkaGroups.h"
#include "KafkaSeeder.h"

#include "support/RegistryPeer.h"
#include "support/MockKafkaCluster.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <random>

namespace tessaron::demo {

namespace {

using Record = testing::MockKafkaCluster::Record;
using Batch = QList<std::pair<int32_t, Record>>;

// The partition a key lands on, the same on every run (librdkafka's own partitioner is not
// reachable from here, and the demo only needs one that is stable).
int32_t partitionOf(const QByteArray& key, int partitions)
{
    // 32-bit FNV-1a: start from the offset basis, then for each byte XOR it in and multiply by the
    // prime, wrapping modulo 2^32. The hash modulo the partition count picks the partition, so a
    // key such as cust-12 lands on the same partition on every run and all records of one key stay
    // together. Callers pass counts of 2 to 4, never zero.
    quint32 hash = 2166136261u;
    for (const char c : key)
        hash = (hash ^ quint8(c)) * 16777619u;
    return int32_t(hash % quint32(partitions));
}

// Compact form, so each payload is one line with no spaces.
QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Timestamps spread over the last six hours, oldest first, so reading from a moment finds some.
class Clock {
public:
    // Clamping the count to at least one keeps the step in at() from dividing by zero. The newest
    // stamp is a minute before construction.
    explicit Clock(int64_t count)
        : m_count(std::max<int64_t>(count, 1))
        , m_end(QDateTime::currentMSecsSinceEpoch() - 60'000)
    { }
    // Six hours are split into m_count equal steps, counted back from m_end. With 240 orders the
    // step is 21,600,000 / 240 = 90,000 ms, so at(0) is 239 steps (about six hours) before m_end
    // and at(239) is m_end itself. It is meant for i in 0..m_count-1.
    int64_t at(int64_t i) const { return m_end - (m_count - 1 - i) * (6 * 3600'000 / m_count); }

private:
    int64_t m_count;
    int64_t m_end;
};

// Avro binary encoding of the few types the demo schema uses.
void avroLong(QByteArray& out, int64_t value)
{
    // Zigzag first maps signed onto unsigned so small negatives stay short: 0→0, -1→1, 1→2. Then
    // comes a varint: seven bits per byte, low group first, with the top bit set on every byte but
    // the last. For 300, zigzag gives 600, which is written as 0xD8 0x04.
    quint64 n = (quint64(value) << 1) ^ quint64(value >> 63);
    while (n & ~quint64(0x7F)) {
        out.append(char((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.append(char(n));
}

// An Avro string is its byte length as a long, then the bytes. An empty string is the single byte
// 0.
void avroString(QByteArray& out, const QByteArray& text)
{
    avroLong(out, text.size());
    out.append(text);
}

QByteArray confluentFrame(int32_t schemaId, const QByteArray& body)
{
    // Confluent wire format: byte 0 stays zero as the magic byte, bytes 1 to 4 hold the schema id
    // big-endian, and the Avro body follows. For schema 1 the header is 00 00 00 00 01.
    QByteArray frame(5, '\0');
    frame[1] = char((schemaId >> 24) & 0xFF);
    frame[2] = char((schemaId >> 16) & 0xFF);
    frame[3] = char((schemaId >> 8) & 0xFF);
    frame[4] = char(schemaId & 0xFF);
    return frame + body;
}

// Picked by rng() % 3 in orderRecord, so the list must hold exactly three.
const QStringList currencies = {"EUR", "USD", "BRL"};

// Both also feed plan(), so the orders topic is created with the partition count partitionOf
// spreads over, and it reports the count that is seeded.
const int orderPartitions = 3;
const int seededOrders = 240;

// The `i`-th order, as seeded and as added while the demo runs on a real broker.
std::pair<int32_t, Record> orderRecord(int i, std::mt19937& rng, int64_t timestampMs)
{
    // The generator is drawn in a fixed order: customer, total, currency, items (braced
    // initializers run left to right). The same seed therefore gives the same orders. The total is
    // 500 to 20499 cents, so 5.00 to 204.99.
    const QByteArray customer = "cust-" + QByteArray::number(1 + int(rng() % 60));
    const double total = double(500 + rng() % 20000) / 100.0;
    QJsonObject order{{"orderId", QString("ord-%1").arg(10001 + i)},
                      {"customer", QString::fromUtf8(customer)},
                      {"total", total},
                      {"currency", currencies.at(int(rng() % 3))},
                      {"items", int(1 + rng() % 6)},
                      {"status", "placed"}};
    // About one in nineteen disagrees with the rest, in one of three ways.
    if (i % 19 == 7) {
        // The kind of drift cycles per hit: i = 7 drops currency, 26 writes total as a string such
        // as "18.90", 45 renames customer to customerId, and 64 starts over. Of the 240 seeded
        // orders, 13 drift.
        switch ((i / 19) % 3) {
        case 0:
            order.remove("currency");
            break;
        case 1:
            order.insert("total", QString::number(total, 'f', 2));
            break;
        default:
            order.remove("customer");
            order.insert("customerId", QString::fromUtf8(customer));
            break;
        }
    }
    // Partitioned by customer, so one customer's orders share a partition. The header names the
    // producing service.
    return {partitionOf(customer, orderPartitions),
            Record{customer, json(order), {{"source", QByteArray("checkout-service")}}, timestampMs}};
}

Batch orders(std::mt19937& rng)
{
    const Clock clock(seededOrders);
    Batch batch;
    for (int i = 0; i < seededOrders; ++i)
        batch.append(orderRecord(i, rng, clock.at(i)));
    return batch;
}

Batch deadLetters()
{
    // Each failure pairs a payload, as the consumer saw it, with the reason it was rejected. One
    // payload is cut off mid-object, so it is not JSON at all.
    const struct {
        const char* payload;
        const char* error;
    } failures[] = {
        {R"({"orderId":"ord-10031","customer":"cust-12","total":"18.90","currency":"EUR","items":1})",
         "total is not a number"},
        {R"({"orderId":"ord-10044","customer":"cust-7","total":61.0,"items":2})", "currency is missing"},
        {R"({"orderId":"ord-10052","customerId":"cust-33","total":12.5,"currency":"USD","items":1})",
         "customer is missing"},
        {R"({"orderId":"ord-10077","customer":"cust-40","total":)", "payload is not JSON"},
        {R"({"orderId":"ord-10090","customer":"cust-9","total":-4.0,"currency":"BRL","items":1})", "total is negative"},
        {R"({"orderId":"ord-10101","customer":"cust-21","total":"7.25","currency":"EUR","items":3})",
         "total is not a number"},
        {R"({"orderId":"ord-10133","customer":"cust-5","total":99.0,"items":4})", "currency is missing"},
        {R"({"orderId":"ord-10158","customer":"cust-48","total":45.1,"currency":"XYZ","items":2})",
         "unknown currency XYZ"},
        {R"({"orderId":"ord-10200","customerId":"cust-2","total":30.0,"currency":"EUR","items":2})",
         "customer is missing"},
    };
    const Clock clock(std::size(failures));
    Batch batch;
    int i = 0;
    for (const auto& failure : failures) {
        // Every record goes to the dead-letter topic's single partition. The key is numbered by
        // position, ord-10000 to ord-10008, and the headers carry the reason, the topic the record
        // came from and a retry count.
        batch.append({0,
                      Record{QByteArray("ord-") + QByteArray::number(10000 + i),
                             QByteArray(failure.payload),
                             {{"x-error", QByteArray(failure.error)},
                              {"x-original-topic", QByteArray("orders")},
                              {"x-retries", QByteArray("3")}},
                             clock.at(i)}});
        ++i;
    }
    return batch;
}

Batch clicks(std::mt19937& rng)
{
    static const char* const pages[] = {"/", "/products", "/products/lamp", "/cart", "/checkout", "/account"};
    const int count = 600;
    const Clock clock(count);
    Batch batch;
    // Of the 600 events, the 480 with i % 5 != 0 go to partition 0. The other 120 cycle over
    // partitions 1, 2, 3 and 4, thirty each, and partition 5 of the six in plan() stays empty.
    for (int i = 0; i < count; ++i) {
        // Four in five on partition 0; the rest over 1 to 4; partition 5 never gets one.
        const int32_t partition = i % 5 != 0 ? 0 : 1 + (i / 5) % 4;
        const QJsonObject event{{"event", i % 7 == 0 ? "add_to_cart" : "page_view"},
                                {"page", pages[rng() % std::size(pages)]},
                                {"session", QString("s-%1").arg(rng() % 90000 + 10000)},
                                {"ms", int(rng() % 1800)}};
        // No key: the partition is chosen here, and the absent key is sent as null.
        batch.append({partition, Record{std::nullopt, json(event), {}, clock.at(i)}});
    }
    return batch;
}

Batch inventory(std::mt19937& rng)
{
    const int count = 320;
    const Clock clock(count);
    Batch batch;
    for (int i = 0; i < count; ++i) {
        // Positions 0 to 10 of every twenty use the crowded key, which gives 11 × 16 = 176 of the
        // 320 updates, more than half. The rest spread over sku-2000 to sku-2039.
        const QByteArray sku =
            i % 20 < 11 ? DemoKafka::crowdedKey.toUtf8() : "sku-" + QByteArray::number(2000 + int(rng() % 40));
        const QJsonObject update{{"sku", QString::fromUtf8(sku)},
                                 {"warehouse", i % 3 == 0 ? "lisbon" : "porto"},
                                 {"delta", int(rng() % 9) - 4},
                                 {"onHand", int(rng() % 300)}};
        // Keyed over the topic's four partitions, so every update of the crowded key lands on one
        // partition.
        batch.append({partitionOf(sku, 4), Record{sku, json(update), {}, clock.at(i)}});
    }
    return batch;
}

Batch payments(std::mt19937& rng)
{
    const int count = 120;
    const Clock clock(count);
    Batch batch;
    for (int i = 0; i < count; ++i) {
        const QByteArray id = "pay-" + QByteArray::number(50001 + i);
        // Fields are written in the order of avroSchema(), with no names: string, long, enum
        // index, boolean, then the union.
        QByteArray body;
        avroString(body, id);
        avroLong(body, int64_t(100 + rng() % 50000));
        avroLong(body, int64_t(rng() % 3)); // currency symbol
        body.append(char(i % 6 != 0));      // captured
        // A union value is its branch index, then the value. One payment in four carries a note;
        // the rest write only index 0 for the null branch.
        if (i % 4 == 0) {
            avroLong(body, 1); // the string branch of the note
            avroString(body, "split payment");
        } else {
            avroLong(body, 0); // null
        }
        // Framed under DemoKafka::avroSchemaId, the id the registry peer answers for.
        batch.append({partitionOf(id, 2), Record{id, confluentFrame(DemoKafka::avroSchemaId, body), {}, clock.at(i)}});
    }
    return batch;
}

Batch profiles()
{
    static const char* const cities[] = {"Lisbon", "Recife", "Porto", "Curitiba", "Braga", "Natal"};
    const int profiles = 48;
    const int deletions = 12;
    // One clock spans all 60 records, so every tombstone is newer than every profile.
    const Clock clock(profiles + deletions);
    Batch batch;
    for (int i = 0; i < profiles; ++i) {
        const QByteArray key = "cust-" + QByteArray::number(i + 1);
        const QJsonObject profile{{"customer", QString::fromUtf8(key)},
                                  {"name", QString("Customer %1").arg(i + 1)},
                                  {"city", cities[i % std::size(cities)]},
                                  {"marketing", i % 3 != 0}};
        batch.append({partitionOf(key, 2), Record{key, json(profile), {}, clock.at(i)}});
    }
    // Customers who asked to be forgotten: the value is gone, the key stays until compaction.
    for (int d = 0; d < deletions; ++d) {
        // Keys cust-3, cust-7, … cust-47 (4d + 3 for d = 0..11) all name existing profiles. The
        // same two-partition partitionOf puts each tombstone beside the profile it deletes.
        const QByteArray key = "cust-" + QByteArray::number(4 * d + 3);
        batch.append({partitionOf(key, 2), Record{key, std::nullopt, {}, clock.at(profiles + d)}});
    }
    return batch;
}

Batch telemetry(std::mt19937& rng)
{
    const int count = 80;
    const Clock clock(count);
    Batch batch;
    for (int i = 0; i < count; ++i) {
        const int device = 1 + i % 8;
        const QByteArray key = "device-" + QByteArray::number(device);
        // A small fixed frame: magic, version, device, eight readings, a check byte.
        QByteArray frame("\x89TLM\x00\x01", 6);
        // A frame is 6 header bytes, the device number high byte first, eight 16-bit readings and
        // a check byte, 25 bytes in all. The header's explicit length of 6 keeps its embedded zero
        // bytes.
        frame.append(char(device >> 8)).append(char(device & 0xFF));
        quint8 check = 0;
        for (int r = 0; r < 8; ++r) {
            const quint16 reading = quint16(rng() & 0xFFFF);
            frame.append(char(reading >> 8)).append(char(reading & 0xFF));
            // The check byte is the XOR of every reading byte only, so it covers neither the
            // header nor the device.
            check ^= quint8(reading >> 8) ^ quint8(reading & 0xFF);
        }
        frame.append(char(check));
        batch.append({partitionOf(key, 2), Record{key, frame, {}, clock.at(i)}});
    }
    return batch;
}

// What a restricted user may read: shipments leaving the depots, one partition.
Batch shipments()
{
    static const char* const depots[] = {"lisbon", "porto", "recife"};
    static const char* const states[] = {"packed", "in transit", "delivered"};
    const int count = 30;
    const Clock clock(count);
    Batch batch;
    // The depot changes on every record and the status every three: records 0-2 are packed, 3-5 in
    // transit, 6-8 delivered, and then the cycle repeats.
    for (int i = 0; i < count; ++i) {
        const QByteArray id = "shp-" + QByteArray::number(7001 + i);
        const QJsonObject shipment{{"shipment", QString::fromUtf8(id)},
                                   {"depot", depots[i % std::size(depots)]},
                                   {"status", states[(i / 3) % std::size(states)]},
                                   {"parcels", 1 + i % 4}};
        // Partition 0, because seed() creates each restricted topic with one partition.
        batch.append({0, Record{id, json(shipment), {}, clock.at(i)}});
    }
    return batch;
}

} // namespace

const QList<DemoKafka::TopicPlan>& DemoKafka::plan()
{
    // Built once, on the first call. seed() creates the topics with these partition counts and
    // DemoKafkaGroups looks them up here, so each count must match its generator. The restricted
    // topics are not listed.
    static const QList<TopicPlan> topics = {
        {driftingTopic, orderPartitions, seededOrders},
        {deadLetterTopic, 1, 9},
        {skewedTopic, 6, 600},
        {crowdedKeyTopic, 4, 320},
        {avroTopic, 2, 120},
        {tombstoneTopic, 2, 60},
        {binaryTopic, 2, 80},
    };
    return topics;
}

QByteArray DemoKafka::avroSchema()
{
    // The field order and the enum's symbol order are what payments() encodes against. Reordering
    // either here changes how every seeded payment decodes.
    return R"({"type":"record","name":"Payment","namespace":"demo.payments","fields":[)"
           R"({"name":"paymentId","type":"string"},)"
           R"({"name":"amountCents","type":"long"},)"
           R"({"name":"currency","type":{"type":"enum","name":"Currency","symbols":["EUR","USD","BRL"]}},)"
           R"({"name":"captured","type":"boolean"},)"
           R"({"name":"note","type":["null","string"],"default":null}]})";
}

// On a real broker, an order every second, numbered on from what the topic already holds.
struct DemoKafka::Traffic {
    // Owns the producer for live orders, the timer that drives it, its own generator and the index
    // of the next order.
    explicit Traffic(const QString& bootstrap)
        : producer(bootstrap)
    { }
    KafkaSeeder producer;
    QTimer ticker;
    // A fixed seed, so the live orders are the same sequence on every run.
    std::mt19937 rng{20261210};
    // The index passed to orderRecord. The constructor sets it from the topic's end before the
    // timer starts.
    int next = 0;
};

// m_cluster is declared before m_bootstrap, so it already exists when m_bootstrap's initializer
// asks it for its bootstrap. On the real-broker path that branch is never taken.
DemoKafka::DemoKafka(const std::optional<QString>& bootstrap, const QStringList& restrictedTopics)
    : m_cluster(bootstrap ? nullptr : std::make_unique<testing::MockKafkaCluster>(1))
    , m_bootstrap(bootstrap ? *bootstrap : m_cluster->bootstrap())
    , m_restrictedTopics(restrictedTopics)
    , m_registry(std::make_unique<RegistryPeer>())
    , m_id(QUuid::createUuid())
{
    // GET /schemas/ids/1 is answered with status 200 and a JSON object whose schema field holds
    // the schema text as a string.
    m_registry->answer("/schemas/ids/" + QByteArray::number(avroSchemaId),
                       {200, json(QJsonObject{{"schema", QString::fromUtf8(avroSchema())}})});
    // The mock path stops after seeding: no live traffic and no groups.
    if (m_cluster) {
        seed();
        return;
    }

    // A broker that refuses a step still shows what the steps before it made: the demo goes on
    // with that and says what is missing, rather than showing nothing.
    try {
        seed();
        m_traffic = std::make_unique<Traffic>(m_bootstrap);
        // Sums the high watermarks over the order partitions. After a first seeding that sum is
        // 240, so the first live order is index 240, orderId ord-10241, and a later run continues
        // past the orders earlier runs added.
        m_traffic->next = int(m_traffic->producer.written(driftingTopic, orderPartitions));
        m_traffic->ticker.setInterval(1000);
        // The lambda holds the raw Traffic pointer, and the timer lives inside that Traffic, so
        // the connection ends when Traffic does. A timestamp of 0 lets librdkafka stamp the
        // message when it is produced.
        QObject::connect(&m_traffic->ticker, &QTimer::timeout, [traffic = m_traffic.get()] {
            const auto [partition, record] = orderRecord(traffic->next++, traffic->rng, 0);
            traffic->producer.send({driftingTopic, partition, record});
        });
        m_traffic->ticker.start();
        m_groups = std::make_unique<DemoKafkaGroups>(m_bootstrap);
    } catch (const std::exception& e) {
        // Whatever the try built before the throw stays in place. For example, orders keep
        // arriving even when forming the groups failed.
        m_shortfall = QString::fromUtf8(e.what());
    }
}

// Members are destroyed in reverse order of declaration: groups first, then traffic, the registry
// peer, and the mock cluster last.
DemoKafka::~DemoKafka() = default;

void DemoKafka::seed()
{
    // One fixed-seed generator is shared by orders, clicks, inventory, payments and telemetry, in
    // that order. Reordering the add calls changes the contents of every later topic.
    std::mt19937 rng(20261209);
    QList<testing::MockKafkaCluster::Placed> all;
    auto add = [&all](const QString& topic, const Batch& batch) {
        for (const auto& [partition, record] : batch)
            all.append({topic, partition, record});
    };
    add(driftingTopic, orders(rng));
    add(deadLetterTopic, deadLetters());
    add(skewedTopic, clicks(rng));
    add(crowdedKeyTopic, inventory(rng));
    add(avroTopic, payments(rng));
    add(tombstoneTopic, profiles());
    add(binaryTopic, telemetry(rng));
    QList<KafkaSeeder::NewTopic> topics;
    for (const TopicPlan& topic : plan())
        topics.append({topic.name, topic.partitions});
    // Each restricted topic gets the same thirty shipments on a single partition.
    for (const QString& topic : m_restrictedTopics) {
        add(topic, shipments());
        topics.append({topic, 1});
    }

    // The mock cluster starts empty, so every topic is made and every record is produced.
    if (m_cluster) {
        for (const KafkaSeeder::NewTopic& topic : topics)
            m_cluster->createTopic(topic.name, topic.partitions);
        m_cluster->produceAll(all);
        return;
    }
    KafkaSeeder seeder(m_bootstrap);
    // A topic an earlier run seeded keeps its records; seeding it again would double them.
    const QSet<QString> created = seeder.createTopics(topics);
    // Drops the records of every topic that existed before this run, the restricted ones included.
    all.removeIf(
        [&created](const testing::MockKafkaCluster::Placed& placed) { return !created.contains(placed.topic); });
    seeder.produceAll(all);
}

Broker DemoKafka::broker() const
{
    Broker broker;
    broker.id = m_id;
    broker.name = QStringLiteral("Demo Kafka");
    broker.kind = BrokerKind::kafka;
    broker.bootstrap = m_bootstrap;
    broker.security = BrokerSecurity::plaintext;
    broker.saslMechanism = QStringLiteral("PLAIN");
    broker.isFavorite = true;
    // Points the broker at the registry peer, where the Avro topic's schema is served.
    broker.schemaRegistryURL = registryURL();
    return broker;
}

QString DemoKafka::bootstrap() const { return m_bootstrap; }

QString DemoKafka::registryURL() const { return QStringLiteral("http://") + m_registry->address(); }

std::optional<QString> DemoKafka::shortfall() const { return m_shortfall; }

} // namespace tessaron::demo
