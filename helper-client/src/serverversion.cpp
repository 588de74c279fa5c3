/*
 * Reads the "version" text from a keyed value, and checks that a text is a non-empty, bounded run
 * of ASCII letters, digits, dots, plus and minus signs.
 */
#include "dorsk/serverversion.h"

#include "platform/core/coding.h"

#include <algorithm>

namespace dorsk {

ServerVersion ServerVersion::decode(const platform::Value &value)
{
    const platform::KeyedDecoder decoder(value);
    return { decoder.decodeString(QStringLiteral("version")) };
}

bool ServerVersion::isVersionText(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxVersionLength)
        return false;
    // The ranges are ASCII only, so digits of other scripts fail.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.'
            || c == u'+' || c == u'-';
    });
}

} // namespace dorsk
