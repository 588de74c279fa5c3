#include "fuzzinput.h"
#include "platform/core/coding.h"
#include "platform/core/plist.h"
#include "platform/core/userdefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

using platform::UserDefaults;
using platform::Value;
namespace plist = platform::plist;

namespace {
// Values compare by what they write: a NaN is the same NaN.
QByteArray written(const Value &value) { return plist::serialize(Value(Value::Array { value }), plist::Format::Xml); }

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// Any bytes as a settings file some program left a minute ago: a program reads it and stores a change.
// It never crashes, the change reaches the file, a dictionary's keys all stay, and anything else is
// kept aside byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    static platform::ScopedUserDefaultsDirectory redirect(folder.path());
    const QByteArray bytes = fuzzBytes(data, size);
    QDir dir(folder.path());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    const QString path = folder.path() + QStringLiteral("/fuzz.plist");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    timespec times[2] {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);

    std::optional<Value::Dictionary> before;
    try {
        const Value value = plist::parse(bytes);
        if (const auto *dict = value.toDictionary())
            before = *dict;
    } catch (const platform::DecodingError &) {
    }

    {
        UserDefaults defaults(QStringLiteral("fuzz"));
        (void)defaults.dictionaryRepresentation();
        defaults.set(QStringLiteral("FuzzMark"), Value(1));
        if (!defaults.synchronize())
            std::abort(); // a change that did not reach the file
    }

    Value::Dictionary after;
    try {
        const Value value = plist::parse(readAll(path));
        if (!value.toDictionary())
            std::abort();
        after = *value.toDictionary();
    } catch (const platform::DecodingError &) {
        std::abort(); // we wrote something we cannot read
    }
    if (after[QStringLiteral("FuzzMark")] != Value(1))
        std::abort();
    if (before) {
        for (const auto &[key, value] : *before) {
            const auto kept = after.find(key);
            if (key != QLatin1String("FuzzMark") && (kept == after.end() || written(kept->second) != written(value)))
                std::abort(); // a stored key lost or changed
        }
    } else {
        const QStringList aside = dir.entryList({ QStringLiteral("fuzz.plist.corrupt-*") }, QDir::Files);
        if (aside.size() != 1 || readAll(folder.path() + u'/' + aside.first()) != bytes)
            std::abort(); // a file that does not read was not kept
    }
    return 0;
}
