#pragma once

#include "TessaronCore/kafka/KafkaSupport.h"

namespace tessaron::kafka {

// One administration request: its result queue, its options and its answer, all released
// together (answer first) when the call goes out of scope.
class KafkaAdminCall {
public:
    // `requestTimeout` also hands the wait to the library as the request's own time-out.
    KafkaAdminCall(rd_kafka_t* rk, rd_kafka_admin_op_t op, int32_t timeoutMs, bool requestTimeout);

    rd_kafka_AdminOptions_t* options() const { return m_options.get(); }
    rd_kafka_queue_t* queue() const { return m_queue.get(); }

    // Waits once for the answer (a group listing's a moment past its time-out, which the library
    // keeps too). No answer, or a time-out or broken connection: `unansweredAmong` says who did not
    // answer; an answer with another error: as `groupFailure` tells it.
    const rd_kafka_event_t* wait(const LocalText& context);

private:
    rd_kafka_t* m_rk;
    int32_t m_timeoutMs;
    bool m_gathers;
    OwnedQueue m_queue;
    OwnedOptions m_options;
    OwnedEvent m_event;
};

} // namespace tessaron::kafka
