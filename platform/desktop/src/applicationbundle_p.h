#pragma once

#include "platform/core/value.h"

#include <QString>

#include <optional>

namespace platform::detail {

/// The dictionary in `<bundle>/Contents/Info.plist` (XML or binary); empty when the file is missing,
/// unreadable, malformed or not a dictionary.
std::optional<Value::Dictionary> infoDictionary(const QString &bundlePath);

} // namespace platform::detail
