#pragma once

#include "platform/core/value.h"

#include <QString>

namespace dorsk {

/// The version file on the maker's web site: a JSON object whose "version" is a text; other members
/// are ignored.
struct ServerVersion {
    QString version;

    /// The longest version text taken from the file.
    static constexpr qsizetype kMaxVersionLength = 32;

    /// Throws platform::DecodingError when the value is not an object with a text "version".
    static ServerVersion decode(const platform::Value &value);
    /// Whether `text` is a short version string: 1 to kMaxVersionLength ASCII letters, digits, ".", "+"
    /// and "-". Only such a text is shown to the user as the version offered.
    static bool isVersionText(const QString &text);
};

} // namespace dorsk
