#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tessaron {

// What a session has selected: a topic or a group, and a message of the topic's read. The session
// decides what a change of selection reads; its concerns only look here to drop an answer whose
// subject is no longer shown.
class SessionSelection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QString>& topic() const { return m_topic; }
    void setTopic(const std::optional<QString>& name);
    const std::optional<QString>& group() const { return m_group; }
    void setGroup(const std::optional<QString>& id);
    const std::optional<QString>& message() const { return m_message; }
    void setMessage(const std::optional<QString>& id);

signals:
    void topicChanged();
    void groupChanged();
    void messageChanged();

private:
    std::optional<QString> m_topic;
    std::optional<QString> m_group;
    std::optional<QString> m_message;
};

} // namespace tessaron
