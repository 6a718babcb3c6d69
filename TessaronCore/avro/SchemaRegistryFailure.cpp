/*
 * Builds the user-facing sentence for each kind of registry failure from the kind, schema id,
 * status, detail and Qt's words, and keeps a UTF-8 copy of it for what().
 */
#include "TessaronCore/avro/SchemaRegistryClient.h"

#include "TessaronCore/l10n/L10n.h"

namespace tessaron {

// Members initialize in declaration order, so said() runs here with m_qtWords still empty;
// unreachable() therefore redraws m_utf8 after setting them.
SchemaRegistryClient::Failure::Failure(Kind kind, int32_t schemaID, int status, LocalText detail)
    : m_kind(kind)
    , m_schemaID(schemaID)
    , m_status(status)
    , m_detail(std::move(detail))
    // For logs and debuggers only: drawn in the language in force when it was made.
    , m_utf8(said().text().toUtf8())
{ }

LocalText SchemaRegistryClient::Failure::said() const
{
    switch (m_kind) {
    case Kind::Unreachable:
        // Qt's words, when present, follow the sentence in parentheses after "Qt:".
        return m_qtWords.isEmpty() ? m_detail : LocalText::of("%@ (Qt: %@)", m_detail, m_qtWords);
    case Kind::NotFound:
        return LocalText::of("the registry has no schema %d", m_schemaID);
    case Kind::BadSchema:
        return LocalText::of("schema %d could not be parsed: %@", m_schemaID, m_detail);
    case Kind::Undecodable:
        return LocalText::of("the message does not fit schema %d: %@", m_schemaID, m_detail);
    case Kind::Unexpected:
        return LocalText::of("the registry answered %d: %@", m_status, m_detail);
    case Kind::NotConfigured:
        return LocalText::of("no Schema Registry configured for this broker");
    case Kind::Unauthorized:
        return LocalText::of("the registry refused these credentials");
    }
    // Reached only when m_kind holds a value outside the enum; it gives an empty text.
    return {};
}

} // namespace tessaron
