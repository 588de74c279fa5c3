/*
 * Reads a bundle's Contents/Info.plist and returns its top-level dictionary, or no value when the
 * file cannot be opened or parsed.
 */
#include "applicationbundle_p.h"
#include "platform/core/coding.h"
#include "platform/core/plist.h"

#include <QFile>

namespace platform::detail {

std::optional<Value::Dictionary> infoDictionary(const QString &bundlePath)
{
    QFile file(bundlePath + QStringLiteral("/Contents/Info.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        Value info = plist::parse(file.readAll());
        // A valid plist whose root is an array or string still yields no value.
        if (const Value::Dictionary *dict = info.toDictionary())
            return *dict;
    } catch (const DecodingError &) {
    }
    return std::nullopt;
}

} // namespace platform::detail
