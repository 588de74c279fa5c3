/*
 * Checks quenby::Settings and Utilities::levelColor against a fresh user-defaults directory for
 * each test. Each test either writes raw values into the standard UserDefaults and reads them back
 * through Settings getters, or calls Settings setters and inspects what landed in the defaults.
 * Settings keeps what it has read for the rest of the run, so tests call Settings::reload to stand
 * for a restart. init and cleanup reload around the scoped directory so that no cached value
 * carries over between tests. Data-driven slots feed platform::Value columns holding missing,
 * out-of-range and wrongly typed entries.
 */
#include "quenby/settings.h"
#include "quenby/utilities.h"

#include <platform/core/bluetoothaddress.h>
#include <platform/core/userdefaults.h>
#include <platform/core/value.h>

#include <QTest>

using platform::Value;
using quenby::Settings;

namespace {
// Raw values written through this instance are the ones the Settings getters are expected to read
// back, so tests can plant entries without going through a setter.
platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }
}

// Qt runs each private slot in turn, with init before and cleanup after every one; a slot ending
// in _data supplies the rows for the slot of the same name without the suffix.
class SettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<platform::ScopedUserDefaultsDirectory> m_dir;

private slots:
    void init()
    {
        // The empty directory must exist before the reload, so that Settings rereads from it
        // instead of keeping values cached by the previous test.
        m_dir = std::make_unique<platform::ScopedUserDefaultsDirectory>();
        Settings::reload();
    }
    void cleanup()
    {
        // Drops the values Settings cached during this test while the directory they came from
        // still exists; the next init creates a new directory and reloads against it.
        Settings::reload();
        m_dir.reset();
    }

    void appModeReadsOnlyZeroToThree_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<int>("mode");
        // Only 0 to 3 are accepted: a missing key, 7 and -1 all give mode 0.
        QTest::newRow("missing") << Value() << 0;
        QTest::newRow("three") << Value(3) << 3;
        QTest::newRow("seven") << Value(7) << 0;
        QTest::newRow("negative") << Value(-1) << 0;
        // Conversion goes by value, not by stored type: a real 2.0 and the text "1" are read as
        // numbers, but a one-element array is not.
        QTest::newRow("integral real") << Value(2.0) << 2;
        QTest::newRow("text of a number") << Value("1") << 1;
        QTest::newRow("a list") << Value(Value::Array { Value(2) }) << 0;
    }
    void appModeReadsOnlyZeroToThree()
    {
        QFETCH(Value, stored);
        QFETCH(int, mode);
        defaults().set(QString::fromLatin1(quenby::kAppModeKey), stored);
        QCOMPARE(Settings::appMode(), mode);
    }

    void thresholdFallsBackToTwenty_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<int>("threshold");
        // Accepted thresholds run from 1 to 255; zero, negatives, values wider than a byte and
        // non-numbers all give 20.
        QTest::newRow("missing") << Value() << 20;
        QTest::newRow("zero") << Value(0) << 20;
        QTest::newRow("thirty-five") << Value(35) << 35;
        QTest::newRow("largest byte") << Value(255) << 255;
        // 300 truncated to its low byte would be 44, so expecting 20 shows the range is checked on
        // the full number.
        QTest::newRow("beyond a byte") << Value(300) << 20;
        QTest::newRow("a multiple of 256") << Value(512) << 20;
        QTest::newRow("negative") << Value(-5) << 20;
        QTest::newRow("not a number") << Value("low") << 20;
    }
    void thresholdFallsBackToTwenty()
    {
        QFETCH(Value, stored);
        QFETCH(int, threshold);
        defaults().set(QString::fromLatin1(quenby::kThresholdKey), stored);
        // Cast to int so that QCOMPARE compares the same type as the column.
        QCOMPARE(int(Settings::threshold()), threshold);
    }

    // Every switch: missing reads false, a stored value is kept for the run, and a setter writes the
    // defaults and the kept value together.
    void switches_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("which");
        // The integer column indexes the getter and setter tables in switches(), so the row order
        // here must match both arrays.
        QTest::newRow("notifications") << quenby::kEnableNotificationsKey << 0;
        QTest::newRow("level colours") << quenby::kUseLevelColorsKey << 1;
        QTest::newRow("bars") << quenby::kBarModeKey << 2;
        QTest::newRow("imperial") << quenby::kImperialKey << 3;
        QTest::newRow("single item") << quenby::kSingleItemKey << 4;
        QTest::newRow("vertical colours") << quenby::kUseVerticalColorsKey << 5;
    }
    void switches()
    {
        QFETCH(QString, key);
        QFETCH(int, which);
        using Getter = bool (*)();
        using Setter = void (*)(bool);
        // Kept in the same order as the rows of switches_data; adding a switch needs an entry
        // here, in setters and in the data rows.
        const Getter getters[] = { Settings::enableNotifications, Settings::useLevelColors, Settings::barMode,
            Settings::imperial, Settings::singleItem, Settings::useVerticalColors };
        const Setter setters[] = { Settings::setEnableNotifications, Settings::setUseLevelColors, Settings::setBarMode,
            Settings::setImperial, Settings::setSingleItem, Settings::setUseVerticalColors };
        const auto get = getters[which];
        const auto set = setters[which];

        // With init's reload, a missing key reads false.
        QCOMPARE(get(), false);
        defaults().set(key, true);
        // The true written just before is not seen because the first read was cached; only the
        // reload below makes it visible.
        QCOMPARE(get(), false); // read once per run
        Settings::reload();
        QCOMPARE(get(), true);

        set(false);
        // The setter updates the cached value at once and writes the defaults too, so both read
        // false without a reload.
        QCOMPARE(get(), false);
        QCOMPARE(defaults().boolean(key), false);
        set(true);
        Settings::reload();
        // Reading true after set(true) and a reload shows the setter's write persists.
        QCOMPARE(get(), true);
    }

    void otherValuesSurviveARestart()
    {
        // 3 is the top of the accepted mode range and 35 lies inside the threshold range, so
        // neither value is replaced by a fallback.
        Settings::setAppMode(3);
        Settings::setThreshold(35);
        QCOMPARE(Settings::appMode(), 3);
        Settings::reload();
        // Both values set through the setters survive the reload.
        QCOMPARE(Settings::appMode(), 3);
        QCOMPARE(int(Settings::threshold()), 35);
    }

    void firstStartFlagIsOnlyStored()
    {
        // Unlike the switches, markStarted leaves this run's value false while writing true to the
        // defaults, so the first-start state lasts until the next reload.
        QVERIFY(!Settings::wasStarted());
        Settings::markStarted();
        QVERIFY(!Settings::wasStarted());
        QVERIFY(defaults().boolean(QString::fromLatin1(quenby::kWasStartedKey)));
        Settings::reload();
        QVERIFY(Settings::wasStarted());
    }

    void customNames()
    {
        Settings::setCustomName(QStringLiteral("aa-01"), QStringLiteral("Desk mouse"));
        Settings::setCustomName(QStringLiteral("bb-02"), QStringLiteral("Pad"));
        // An empty name deletes the aa-01 entry instead of storing an empty string, leaving one
        // entry in both the cache and the stored dictionary.
        Settings::setCustomName(QStringLiteral("aa-01"), QString());

        const QMap<QString, QString> expected { { QStringLiteral("bb-02"), QStringLiteral("Pad") } };
        QCOMPARE(Settings::customNames(), expected);
        const auto stored = defaults().dictionary(QString::fromLatin1(quenby::kCustomNamesKey));
        QVERIFY(stored);
        QCOMPARE(stored->size(), std::size_t(1));
        QVERIFY(stored->at(QStringLiteral("bb-02")) == Value("Pad"));

        Settings::reload();
        QCOMPARE(Settings::customNames(), expected);
    }

    void customNamesSkipEmptyAndOddEntries()
    {
        // Of the three entries, b holds an empty string and c a number; loading drops both and
        // keeps only a.
        defaults().set(QString::fromLatin1(quenby::kCustomNamesKey),
            Value(Value::Dictionary { { QStringLiteral("a"), Value("Kept") }, { QStringLiteral("b"), Value("") },
                { QStringLiteral("c"), Value(4) } }));
        const QMap<QString, QString> expected { { QStringLiteral("a"), QStringLiteral("Kept") } };
        QCOMPARE(Settings::loadCustomNames(), expected);

        // A name set afterwards keeps the readable one.
        Settings::setCustomName(QStringLiteral("d"), QStringLiteral("New"));
        Settings::reload();
        // After d is set and the program reloads, only a and d count; the dropped b and c are not
        // read back.
        QCOMPARE(Settings::customNames().value(QStringLiteral("a")), QStringLiteral("Kept"));
        QCOMPARE(Settings::customNames().size(), 2);

        // A stored value that is not a dictionary gives an empty map.
        defaults().set(QString::fromLatin1(quenby::kCustomNamesKey), Value("not a dictionary"));
        QVERIFY(Settings::loadCustomNames().isEmpty());
    }

    void ignoredDevices()
    {
        const auto key = QString::fromLatin1(quenby::kIgnoredDevicesKey);
        Settings::addIgnoredDevice(QStringLiteral("x"));
        // Adding the same device twice stores it once.
        Settings::addIgnoredDevice(QStringLiteral("x"));
        QCOMPARE(Settings::ignoredDevices(), QStringList { QStringLiteral("x") });
        QCOMPARE(defaults().stringArray(key), QStringList { QStringLiteral("x") });

        // Adding starts from the stored list: an entry written meanwhile by someone else stays.
        defaults().set(key, Value(Value::Array { Value("x"), Value("y"), Value("x") }));
        // Duplicates already in the stored list stay as they are, and the new entry is appended at
        // the end.
        Settings::addIgnoredDevice(QStringLiteral("internal"));
        QCOMPARE(Settings::ignoredDevices(),
            (QStringList {
                QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("internal") }));

        // Removing x deletes every occurrence, both of the duplicates.
        Settings::removeIgnoredDevice(QStringLiteral("x"));
        const QStringList rest { QStringLiteral("y"), QStringLiteral("internal") };
        QCOMPARE(Settings::ignoredDevices(), rest);
        QCOMPARE(defaults().stringArray(key), rest);
        // isIgnored agrees with the list after removal.
        QVERIFY(Settings::isIgnored(QStringLiteral("internal")));
        QVERIFY(!Settings::isIgnored(QStringLiteral("x")));
        Settings::reload();
        QCOMPARE(Settings::ignoredDevices(), rest);
    }

    // A Bluetooth accessory's choices may be stored under its address, in the case the kernel writes it
    // or in upper case (earlier versions), or under its identifier: asked by any of these forms, the
    // choice is found; changing it leaves no other form behind, and entries of other devices and entries
    // that are not texts stay.
    void oneDeviceUnderEveryForm_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        const QString lower = QStringLiteral("3c:a6:f6:41:7e:02");
        const QString upper = lower.toUpper();
        const QString identifier = platform::BluetoothAddress::identifierText(lower);
        // Crossing three stored forms with three asked forms gives nine rows; each pair holds a
        // const char* name for addRow's %s and the QString form.
        for (const auto &[storedName, storedForm] :
            { std::pair { "address", lower }, { "upper-case address", upper }, { "identifier", identifier } }) {
            for (const auto &[askedName, askedForm] :
                { std::pair { "address", lower }, { "upper-case address", upper }, { "identifier", identifier } })
                QTest::addRow("stored by %s, asked by %s", storedName, askedName) << storedForm << askedForm;
        }
    }
    void oneDeviceUnderEveryForm()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        // The identifier form of the stored entry, which later writes are expected to use as the
        // key.
        const QString identifier = platform::BluetoothAddress::accessoryIdentifier(stored);
        const QString other = QStringLiteral("3c:a6:f6:41:7e:03");
        const auto namesKey = QString::fromLatin1(quenby::kCustomNamesKey);
        const auto ignoredKey = QString::fromLatin1(quenby::kIgnoredDevicesKey);
        // Besides the device's own entry, the dictionary holds another device's name and a
        // non-text value under "odd", which every later write must leave in place.
        defaults().set(namesKey,
            Value(Value::Dictionary {
                { stored, Value("Old") }, { other, Value("Other") }, { QStringLiteral("odd"), Value(5) } }));
        // The ignored list likewise holds another address and the number 9 around the stored form.
        defaults().set(ignoredKey, Value(Value::Array { Value(other), Value(stored), Value(9) }));

        // Any asked form finds the entry stored in any form, and the other device is still found
        // by its own address.
        QCOMPARE(Settings::customName(asked), std::optional<QString>(QStringLiteral("Old")));
        QCOMPARE(Settings::customName(other), std::optional<QString>(QStringLiteral("Other")));
        QVERIFY(Settings::isIgnored(asked));
        // Hiding it again changes nothing; showing it removes it under every form.
        Settings::addIgnoredDevice(asked);
        // The stored array is compared whole, so its order and the non-text 9 are checked as
        // unchanged.
        QCOMPARE(defaults().value(ignoredKey),
            std::optional<Value>(Value(Value::Array { Value(other), Value(stored), Value(9) })));
        Settings::removeIgnoredDevice(asked);
        QVERIFY(!Settings::isIgnored(stored));
        QVERIFY(Settings::isIgnored(other));
        // Only the entry under the stored form is removed; other and 9 keep their order.
        QCOMPARE(defaults().value(ignoredKey), std::optional<Value>(Value(Value::Array { Value(other), Value(9) })));
        // Hidden again: under its identifier, never its address.
        Settings::addIgnoredDevice(asked);
        // Re-adding appends the identifier form at the end.
        QCOMPARE(defaults().value(ignoredKey),
            std::optional<Value>(Value(Value::Array { Value(other), Value(9), Value(identifier) })));

        Settings::setCustomName(asked, QStringLiteral("New"));
        // Naming by any form replaces the old entry with one under the identifier; the expected
        // dictionary has no key in the stored form.
        QCOMPARE(defaults().value(namesKey),
            std::optional<Value>(Value(Value::Dictionary {
                { identifier, Value("New") }, { other, Value("Other") }, { QStringLiteral("odd"), Value(5) } })));
        QCOMPARE(Settings::customName(stored), std::optional<QString>(QStringLiteral("New")));
        Settings::setCustomName(asked, QString());
        // An empty name removes the entry, and customName then returns nullopt.
        QCOMPARE(Settings::customName(stored), std::nullopt);
        QCOMPARE(defaults().value(namesKey),
            std::optional<Value>(
                Value(Value::Dictionary { { other, Value("Other") }, { QStringLiteral("odd"), Value(5) } })));
    }

    // Where an earlier version's address and this version's identifier both name the device, the name
    // under the identifier is the later choice, whichever of the keys comes first in the file; of two
    // address forms alone, the first in key order.
    void theIdentifiersNameWins_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("withIdentifier");
        QTest::addColumn<QString>("expected");
        // This identifier ("AAD7…") sorts after both address forms ("3C:…", "3c:…").
        QTest::newRow("identifier after the addresses") << "3c:a6:f6:41:7e:02" << true << "New";
        // This one ("9E67…") sorts before both ("DC:…", "dc:…"), so the addresses are read after it.
        QTest::newRow("identifier before the addresses") << "dc:2c:26:0a:1b:3f" << true << "New";
        QTest::newRow("two address forms: the upper case sorts first") << "dc:2c:26:0a:1b:3f" << false << "Older";
    }
    void theIdentifiersNameWins()
    {
        QFETCH(QString, address);
        QFETCH(bool, withIdentifier);
        QFETCH(QString, expected);
        const QString identifier = platform::BluetoothAddress::identifierText(address);
        // Both address forms always get distinct names; the identifier entry is added only when
        // the row asks for it.
        Value::Dictionary names { { address, Value("Old") }, { address.toUpper(), Value("Older") } };
        if (withIdentifier)
            names[identifier] = Value("New");
        defaults().set(QString::fromLatin1(quenby::kCustomNamesKey), Value(names));
        // All three query forms must give the same answer, so which entry wins does not depend on
        // how the device is asked for.
        QCOMPARE(Settings::customName(address), std::optional<QString>(expected));
        QCOMPARE(Settings::customName(address.toUpper()), std::optional<QString>(expected));
        QCOMPARE(Settings::customName(identifier), std::optional<QString>(expected));
    }

    // This run read the names (or the list) at start; another copy of the program, or the user in another
    // window, then stores an entry of its own. Changing ours must keep theirs.
    void anEntryStoredByASecondWriterSurvives_data()
    {
        QTest::addColumn<bool>("names");
        QTest::newRow("custom names") << true;
        QTest::newRow("ignored devices") << false;
    }
    void anEntryStoredByASecondWriterSurvives()
    {
        QFETCH(bool, names);
        const QString key = QString::fromLatin1(names ? quenby::kCustomNamesKey : quenby::kIgnoredDevicesKey);
        if (names) {
            // The first change goes through Settings, so it holds a cached copy of the list or
            // dictionary before the second writer acts.
            Settings::setCustomName(QStringLiteral("aa-01"), QStringLiteral("Desk mouse"));
            QCOMPARE(Settings::customNames().size(), 1);
        } else {
            Settings::addIgnoredDevice(QStringLiteral("aa-01"));
            QCOMPARE(Settings::ignoredDevices().size(), 1);
        }

        // The second writer replaces the whole stored value: it keeps aa-01 and adds bb-02, which
        // this run has never read.
        platform::UserDefaults second(defaults().domain()); // the same file, written by someone else
        if (names)
            second.set(key,
                Value(Value::Dictionary { { QStringLiteral("aa-01"), Value("Desk mouse") },
                    { QStringLiteral("bb-02"), Value("Kitchen keyboard") } }));
        else
            second.set(key, Value(Value::Array { Value("aa-01"), Value("bb-02") }));

        // This change must start from the stored value rather than from the cache, or bb-02 would
        // not be in the result.
        if (names)
            Settings::setCustomName(QStringLiteral("aa-01"), QStringLiteral("Office mouse"));
        else
            Settings::addIgnoredDevice(QStringLiteral("cc-03"));

        if (names) {
            const QMap<QString, QString> expected { { QStringLiteral("aa-01"), QStringLiteral("Office mouse") },
                { QStringLiteral("bb-02"), QStringLiteral("Kitchen keyboard") } };
            // The cached view and a fresh reload both show the merged result.
            QCOMPARE(Settings::customNames(), expected);
            Settings::reload();
            QCOMPARE(Settings::customNames(), expected);
        } else {
            const QStringList expected { QStringLiteral("aa-01"), QStringLiteral("bb-02"), QStringLiteral("cc-03") };
            QCOMPARE(Settings::ignoredDevices(), expected);
            Settings::reload();
            QCOMPARE(Settings::ignoredDevices(), expected);
        }
    }

    void ignoredDevicesSkipOddElements()
    {
        const auto key = QString::fromLatin1(quenby::kIgnoredDevicesKey);
        defaults().set(key, Value(Value::Array { Value("a"), Value(3), Value("b") }));
        // Non-text elements are skipped and the remaining order is kept.
        QCOMPARE(Settings::loadIgnoredDevices(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
        defaults().set(key, Value("a"));
        // A stored value that is not an array gives an empty list.
        QVERIFY(Settings::loadIgnoredDevices().isEmpty());
    }

    void levelColor_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("useLevelColors");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<QColor>("color");
        // Red is the same in light and dark, whereas green is lighter on dark (16, 172, 16 against
        // 0, 156, 0).
        const QColor red(255, 0, 40);
        // With level colours off, the colour depends only on the appearance: white on dark, black
        // on light.
        QTest::newRow("plain on dark") << 5 << false << true << false << QColor(Qt::white);
        QTest::newRow("plain on light") << 5 << false << false << false << QColor(Qt::black);
        // 20 is the lowest green level and 19 the highest red one.
        QTest::newRow("20 is green") << 20 << true << false << false << QColor(0, 156, 0);
        QTest::newRow("20 on dark") << 20 << true << true << false << QColor(16, 172, 16);
        QTest::newRow("19 is red") << 19 << true << false << false << red;
        QTest::newRow("19 on dark is red") << 19 << true << true << false << red;
        // Charging gives green even at level 5.
        QTest::newRow("charging at 5 is green") << 5 << true << false << true << QColor(0, 156, 0);
        QTest::newRow("0 is red") << 0 << true << false << false << red;
    }
    void levelColor()
    {
        QFETCH(int, level);
        QFETCH(bool, useLevelColors);
        QFETCH(bool, dark);
        QFETCH(bool, charging);
        QFETCH(QColor, color);
        // The level column is an int and is narrowed to std::uint8_t for the call.
        QCOMPARE(quenby::Utilities::levelColor(std::uint8_t(level), useLevelColors, dark, charging), color);
    }

    // The limit stays 19 whatever the threshold says.
    void levelColorIgnoresThreshold()
    {
        // With the threshold at 50, level 30 would be below it, yet the colour is still green
        // because levelColor is given no threshold.
        Settings::setThreshold(50);
        QCOMPARE(quenby::Utilities::levelColor(30, true, false, false), QColor(0, 156, 0));
    }
};

// Creates a QCoreApplication rather than a QApplication and runs every test slot of SettingsTest.
QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
