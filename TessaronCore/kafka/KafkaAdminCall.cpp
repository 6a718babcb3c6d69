#include "TessaronCore/kafka/KafkaAdminCall.h"

namespace tessaron::kafka {

KafkaAdminCall::KafkaAdminCall(rd_kafka_t* rk, rd_kafka_admin_op_t op, int32_t timeoutMs, bool requestTimeout)
    : m_rk(rk)
    , m_timeoutMs(timeoutMs)
    // Only the listing gathers answers from every broker; a request to one broker that ends at its
    // time-out says nothing more than the wait itself.
    , m_gathers(requestTimeout && op == RD_KAFKA_ADMIN_OP_LISTCONSUMERGROUPS)
    , m_queue(rd_kafka_queue_new(rk))
{
    if (!m_queue)
        throw KafkaError(-1, LocalText::of("the client ran out of memory"));
    m_options.reset(rd_kafka_AdminOptions_new(rk, op));
    if (m_options && requestTimeout) {
        char buffer[256] = {};
        rd_kafka_AdminOptions_set_request_timeout(m_options.get(), timeoutMs, buffer, sizeof buffer);
    }
}

const rd_kafka_event_t* KafkaAdminCall::wait(const LocalText& context)
{
    // The library ends a listing at the same time-out and answers a moment after it, with what the
    // brokers that did answer said: waiting only as long would drop that.
    constexpr int32_t answerGraceMs = 500;
    m_event.reset(rd_kafka_queue_poll(m_queue.get(), m_gathers ? m_timeoutMs + answerGraceMs : m_timeoutMs));
    if (!m_event)
        throw unansweredAmong(m_rk, context, m_timeoutMs, RD_KAFKA_RESP_ERR__TIMED_OUT);
    if (const rd_kafka_resp_err_t code = rd_kafka_event_error(m_event.get())) {
        if (noAnswer(code))
            throw unansweredAmong(m_rk, context, m_timeoutMs, code);
        throw groupFailure(m_rk, code, context, m_timeoutMs);
    }
    return m_event.get();
}

} // namespace tessaron::kafka
