/*
 * A value type with one of four cases, built only through the static makers. Fields a case does
 * not use hold zero or a default QDateTime, so equality can compare all three fields.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <utility>

namespace tessaron {

// Where a read starts.
class ReadPosition {
public:
    enum Case { offset, time, tail, beginning };
    static ReadPosition atOffset(int64_t offset) { return ReadPosition(Case::offset, offset, {}); }
    static ReadPosition atTime(QDateTime moment) { return ReadPosition(Case::time, 0, std::move(moment)); }
    static ReadPosition atTail() { return ReadPosition(Case::tail, 0, {}); }
    static ReadPosition atBeginning() { return ReadPosition(Case::beginning, 0, {}); }
    Case which() const { return m_case; }
    int64_t offsetValue() const { return m_offset; }
    const QDateTime& moment() const { return m_moment; }
    // The caption of the position picker.
    QString label() const;
    friend bool operator==(const ReadPosition& a, const ReadPosition& b)
    {
        return a.m_case == b.m_case && a.m_offset == b.m_offset && a.m_moment == b.m_moment;
    }

private:
    // Private, so the four makers are the only way to build a position, and unused fields keep
    // their defaults.
    ReadPosition(Case c, int64_t offset, QDateTime moment)
        : m_case(c)
        , m_offset(offset)
        , m_moment(std::move(moment))
    { }
    Case m_case;
    int64_t m_offset;
    QDateTime m_moment;
};

} // namespace tessaron
