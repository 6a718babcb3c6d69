/*
 * Turns each decoding failure into two forms. text() gives a stable short form, which the
 * constructor also stores as UTF-8 for what(). said() gives a localized sentence that names the
 * same case and quotes the decoder's caps. Both switch on the kind, fill in the index or name
 * where the kind carries one, and end with a fallback for a kind outside the enumeration.
 */
#include "TessaronCore/avro/AvroDecoder.h"

#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/l10n/LocalText.h"

namespace tessaron {

// text() runs inside the initializer list, which works because m_utf8 is declared after the kind,
// index and name it reads; moving m_utf8 above them would build what() from unset members.
AvroDecoder::DecodeError::DecodeError(Kind kind, int64_t index, QString name)
    : m_kind(kind)
    , m_index(index)
    , m_name(std::move(name))
    , m_utf8(text().toUtf8())
{ }

QString AvroDecoder::DecodeError::text() const
{
    switch (m_kind) {
    case Kind::BadUnionIndex:
        return QStringLiteral("badUnionIndex(%1)").arg(m_index);
    case Kind::BadEnumIndex:
        return QStringLiteral("badEnumIndex(%1)").arg(m_index);
    case Kind::UnknownNamedType:
        return QStringLiteral("unknownNamedType(\"%1\")").arg(m_name);
    case Kind::Truncated:
        return QStringLiteral("truncated");
    case Kind::NegativeLength:
        return QStringLiteral("negativeLength");
    case Kind::TooDeep:
        return QStringLiteral("tooDeep");
    case Kind::TooManyItems:
        return QStringLiteral("tooManyItems");
    case Kind::DecimalTooLarge:
        return QStringLiteral("decimalTooLarge");
    case Kind::DecimalScaleTooLarge:
        return QStringLiteral("decimalScaleTooLarge");
    }
    // Reached only by a kind value outside the enumerators; what() is then an empty string.
    return {};
}

LocalText AvroDecoder::DecodeError::said() const
{
    switch (m_kind) {
    case Kind::BadUnionIndex:
        return LocalText::of("the data picks union branch %lld, which the schema does not have (badUnionIndex)",
                             m_index);
    case Kind::BadEnumIndex:
        return LocalText::of("the data picks enum symbol %lld, which the schema does not have (badEnumIndex)", m_index);
    case Kind::UnknownNamedType:
        return LocalText::of("the schema refers to a type it does not define, %@ (unknownNamedType)",
                             L10n::isolated(m_name));
    case Kind::Truncated:
        return LocalText::of("the data ends inside a value (truncated)");
    case Kind::NegativeLength:
        return LocalText::of("the data gives a negative length (negativeLength)");
    case Kind::TooDeep:
        // The limits printed come from the decoder's constants, so the sentences follow any change
        // to the caps; kMaxItems is 64-bit, hence %lld.
        return LocalText::of("its values nest more than %d levels deep (tooDeep)", kMaxDepth);
    case Kind::TooManyItems:
        return LocalText::of("it holds more than %lld values (tooManyItems)", kMaxItems);
    case Kind::DecimalTooLarge:
        return LocalText::of("a decimal is longer than %d bytes (decimalTooLarge)", kMaxDecimalBytes);
    case Kind::DecimalScaleTooLarge:
        return LocalText::of("a decimal's scale is above %d (decimalScaleTooLarge)", kMaxDecimalScale);
    }
    // For a kind outside the enumerators, the stable text, possibly empty, is shown as it is.
    return LocalText(text());
}

} // namespace tessaron
