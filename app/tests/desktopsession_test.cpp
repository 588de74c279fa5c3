// The program on a display of its own (an X server, or a headless Wayland compositor with XWayland)
// with a session bus of its own: its status items as a StatusNotifierItem host and an XEmbed tray see
// them, the strip it falls back to when the tray goes, the menu a host shows for it on Wayland, and a
// second start of the same bundle.

#include "../../platform/core/tests/copytree.h"
#include "../../platform/desktop/tests/dbusmock.h"
#include "platform/core/plist.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>

using platform::Value;

namespace {

const QString kBuiltApp = QStringLiteral(QUENBY_BIN_DIR "/Quenby.app");
const QString kMachine = QStringLiteral(QUENBY_SOURCE_DIR "/demo/desk.json");
const QString kWatcherTemplate = QStringLiteral(QUENBY_SOURCE_DIR "/platform/ui/tests/data/status_notifier_watcher.py");
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPortalTemplate = QStringLiteral(QUENBY_SOURCE_DIR "/platform/ui/tests/data/settings_portal.py");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kStartupMessages = QStringLiteral(QUENBY_TEST_DATA "/startup_messages.py");
const QString kCloseWindow = QStringLiteral(QUENBY_TEST_DATA "/close_window.py");
const QString kWindowLister = QStringLiteral(QUENBY_TEST_DATA "/window_lister.py");
// Only a hang reaches it: a busy machine starts a Qt program (or a compositor) within seconds.
constexpr int kBound = 60000;
// The demo desk's status items once the program has found every device: the keyboard, mouse and trackpad of
// the registry, the helper's mouse and earbuds, the computer's battery and, a refresh later, the three Low
// Energy devices.
constexpr int kDeskItems = 9;
constexpr int kScreenWidth = 1280;

// An X server of its own; the display number is the one it picked.
class Xvfb {
public:
    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return false;
        m_process.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("%1x800x24").arg(kScreenWidth), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                // The test's own xwininfo and xprop come and go; without this the server resets each time
                // the last of them leaves and drops a program that connects during the reset.
                QStringLiteral("-noreset") });
        if (!m_process.waitForStarted(kBound))
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(kBound))
                return false;
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(m_process.readLine()).trimmed();
        return true;
    }
    ~Xvfb()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// A headless Wayland compositor of its own with XWayland; the X display number is the one XWayland
// got. Screenshots need weston's debug protocol, which --debug turns on.
class Weston {
public:
    static bool isInstalled()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty();
    }

    bool start()
    {
        // XWayland's sockets go there; a machine that never ran an X server may lack the folder.
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix")) && ::mkdir("/tmp/.X11-unix", 01777) == 0)
            ::chmod("/tmp/.X11-unix", 01777);
        if (!m_runtime.isValid() || ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700) != 0)
            return false;
        static std::atomic<int> counter = 0;
        m_socket = QStringLiteral("quenby-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        const QString log = m_runtime.path() + QStringLiteral("/weston.log");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("DISPLAY"));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral("weston"),
            { QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                QStringLiteral("--width=%1").arg(kScreenWidth), QStringLiteral("--height=800"),
                QStringLiteral("--socket=") + m_socket, QStringLiteral("--xwayland"), QStringLiteral("--no-config"),
                QStringLiteral("--idle-time=0"), QStringLiteral("--debug"), QStringLiteral("--log=") + log });
        if (!m_process.waitForStarted(kBound))
            return false;
        static const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kBound && m_process.state() == QProcess::Running) {
            QFile file(log);
            if (file.open(QIODevice::ReadOnly)) {
                const auto match = listening.match(QString::fromUtf8(file.readAll()));
                if (match.hasMatch() && QFileInfo::exists(m_runtime.path() + QStringLiteral("/") + m_socket)) {
                    m_display = match.captured(1);
                    return true;
                }
            }
            QTest::qWait(50);
        }
        return false;
    }
    ~Weston()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString socket() const { return m_socket; }
    QString runtimeDirectory() const { return m_runtime.path(); }
    QString display() const { return m_display; }

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
    QString m_socket;
    QString m_display;
};

struct Registration {
    QString sender;
    QString item;
    uint pid = 0;
};

// What the window manager and the test read of a top-level window.
struct Window {
    QString id;
    qint64 pid = 0;
    QStringList types;
    QList<quint32> strut;
    QRect geometry;
    bool viewable = false;
    bool overrideRedirect = false;
    QString name;
};

// A copy of the built application bundle under a bundle identifier of its own, so that a copy the
// user runs on the same bus never takes part; settings and caches in the copy's folder.
class Session {
public:
    Session()
    {
        static std::atomic<int> counter = 0;
        m_identifier
            = QStringLiteral("com.velmorn.quenby.test%1x%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        m_app = m_root.path() + QStringLiteral("/Quenby.app");
        m_ok = m_root.isValid() && platform::copyTree(kBuiltApp, m_app);
        QFile plist(m_app + QStringLiteral("/Contents/Info.plist"));
        if (!m_ok || !plist.open(QIODevice::ReadWrite))
            return;
        Value info = platform::plist::parse(plist.readAll());
        (*info.toDictionary())[QStringLiteral("CFBundleIdentifier")] = Value(m_identifier);
        plist.resize(0);
        plist.seek(0);
        m_ok = plist.write(platform::plist::serialize(info, platform::plist::Format::Xml)) > 0;
    }
    ~Session()
    {
        if (m_lister) {
            m_lister->closeWriteChannel();
            if (!m_lister->waitForFinished(5000))
                m_lister->kill();
            m_lister->waitForFinished(5000);
        }
        for (auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    bool isReady() const { return m_ok; }
    bool startBus() { return m_bus.startBus(); }
    DBusMock &bus() { return m_bus; }
    bool startX() { return m_x.start(); }
    // A Wayland session whose programs choose their platform, or with the program made to run natively.
    bool startWayland(bool native)
    {
        m_wayland = true;
        m_native = native;
        return m_weston.start();
    }
    // The bus name a first copy of the bundle owns.
    QString serviceName() const { return m_identifier; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (m_wayland) {
            env.insert(QStringLiteral("DISPLAY"), m_weston.display());
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_weston.socket());
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_weston.runtimeDirectory());
            env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            if (m_native)
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        } else {
            env.insert(QStringLiteral("DISPLAY"), m_x.display());
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            // A session has one (Qt warns without it).
            const QString runtime = m_root.path() + QStringLiteral("/runtime");
            QDir().mkpath(runtime);
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        }
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" }) {
            const QString folder = m_root.path() + QStringLiteral("/") + QString::fromLatin1(name).toLower();
            QDir().mkpath(folder);
            env.insert(QString::fromLatin1(name), folder);
        }
        return env;
    }

    // A start of the copy on the demo machine, with extra variables.
    QProcess *startProgram(
        const QStringList &variables = {}, QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = environment();
        for (const QString &variable : variables)
            env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(channels);
        process->start(m_app + QStringLiteral("/Contents/MacOS/Quenby"), { QStringLiteral("--fixture"), kMachine });
        process->waitForStarted(kBound);
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    // A program of the desktop (a panel, a compositor) in the session, ended with it.
    QProcess *startDesktopProgram(const QString &program, const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->start(program, arguments);
        process->waitForStarted(kBound);
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    QProcess *startTrayer()
    {
        return startDesktopProgram(QStringLiteral("trayer"),
            { QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--widthtype"),
                QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("22"),
                QStringLiteral("--SetDockType"), QStringLiteral("true") });
    }

    // tint2 as a panel of 30 pixels (icons of 22) with a tray only, on a translucent background (#294f7f at 60%) that a
    // compositor composes: its tray asks for icons in its 32-bit visual.
    QProcess *startTranslucentTint2()
    {
        const QString config = environment().value(QStringLiteral("HOME")) + QStringLiteral("/tint2rc");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write("rounded = 0\nborder_width = 0\nbackground_color = #294f7f 60\nborder_color = #000000 0\n"
                   "panel_items = S\npanel_size = 100% 30\npanel_position = bottom center horizontal\n"
                   "panel_padding = 2 2 2\npanel_background_id = 1\npanel_dock = 0\nwm_menu = 0\n"
                   "systray_padding = 2 2 4\nsystray_background_id = 0\nsystray_icon_size = 22\n"
                   "systray_icon_asb = 100 0 0\n");
        file.close();
        // tint2 waits for a window manager to say how many desktops there are.
        run(QStringLiteral("xprop"),
            { QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_NUMBER_OF_DESKTOPS"),
                QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_NUMBER_OF_DESKTOPS"),
                QStringLiteral("1") });
        return startDesktopProgram(QStringLiteral("tint2"), { QStringLiteral("-c"), config });
    }

    QString run(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        process.waitForFinished(kBound);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The windows of the display (a window manager puts the programs' windows in frames of its own), as
    // xwininfo and xprop would see them: the session's window lister says it, one process for every look.
    QList<Window> windows() const
    {
        QList<Window> found;
        if (!m_lister) {
            m_lister = std::make_unique<QProcess>();
            m_lister->setProcessEnvironment(environment());
            m_lister->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_lister->start(QStringLiteral("/usr/bin/python3"), { kWindowLister });
        }
        if (!m_lister->waitForStarted(kBound) || m_lister->write("\n") != 1)
            return found;
        for (;;) {
            while (!m_lister->canReadLine()) {
                if (!m_lister->waitForReadyRead(kBound))
                    return found;
            }
            const QByteArray line = m_lister->readLine().trimmed();
            if (line.isEmpty())
                return found;
            const QJsonObject seen = QJsonDocument::fromJson(line).object();
            Window window;
            window.id = seen.value(QStringLiteral("id")).toString();
            window.pid = seen.value(QStringLiteral("pid")).toInteger();
            for (const QJsonValue &type : seen.value(QStringLiteral("types")).toArray())
                window.types << type.toString();
            for (const QJsonValue &part : seen.value(QStringLiteral("strut")).toArray())
                window.strut << quint32(part.toInteger());
            window.geometry = QRect(seen.value(QStringLiteral("x")).toInt(), seen.value(QStringLiteral("y")).toInt(),
                seen.value(QStringLiteral("width")).toInt(), seen.value(QStringLiteral("height")).toInt());
            window.viewable = seen.value(QStringLiteral("viewable")).toBool();
            window.overrideRedirect = seen.value(QStringLiteral("overrideRedirect")).toBool();
            window.name = seen.value(QStringLiteral("name")).toString();
            found << window;
        }
    }

    // The visual the X11 tray asks for its icons (its manager window's _NET_SYSTEM_TRAY_VISUAL), as
    // xprop says it; empty for none.
    QString trayVisual() const
    {
        static const QRegularExpression child(QStringLiteral(R"(^\s+(0x[0-9a-f]+) )"));
        static const QRegularExpression visual(QStringLiteral("visual id # (0x[0-9a-f]+)"));
        const QStringList lines
            = run(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-children") })
                  .split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const auto window = child.match(line);
            if (!window.hasMatch())
                continue;
            const auto match = visual.match(run(QStringLiteral("xprop"),
                { QStringLiteral("-id"), window.captured(1), QStringLiteral("_NET_SYSTEM_TRAY_VISUAL") }));
            if (match.hasMatch())
                return match.captured(1);
        }
        return {};
    }

    QList<Window> shownWindowsOf(const QProcess *process, const QString &type = {}) const
    {
        QList<Window> shown;
        for (const Window &window : windows()) {
            if (window.viewable && window.pid == process->processId()
                && (type.isEmpty() || window.types.contains(type)))
                shown << window;
        }
        return shown;
    }

    // The status menus the program shows: pop-ups (windows the window manager leaves alone) as wide as
    // the menu's device rows.
    QList<Window> menusOf(const QProcess *program) const
    {
        QList<Window> found;
        for (const Window &window : shownWindowsOf(program))
            if (window.overrideRedirect && window.geometry.width() >= 300 && window.geometry.height() >= 200)
                found << window;
        return found;
    }

    // The status strip of the program: its one shown dock window.
    std::optional<Window> stripOf(const QProcess *process) const
    {
        const QList<Window> docks = shownWindowsOf(process, QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK"));
        if (docks.size() != 1)
            return std::nullopt;
        return docks.front();
    }

    // The program's shown dock windows once they are as `wanted` and have stayed the same windows at the same
    // places for longer than a refresh (2 s): while the program finds its devices the strip grows, each time as
    // a new window, and for a moment there are none or two. None when they never settle so within the bound.
    std::optional<QList<Window>> settledDocks(
        const QProcess *process, const std::function<bool(const QList<Window> &)> &wanted) const
    {
        const auto same = [](const QList<Window> &a, const QList<Window> &b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                [](const Window &x, const Window &y) { return x.id == y.id && x.geometry == y.geometry; });
        };
        std::optional<QList<Window>> last;
        QElapsedTimer timer;
        timer.start();
        QElapsedTimer quiet;
        quiet.start();
        while (timer.elapsed() < kBound && process->state() == QProcess::Running) {
            const QList<Window> now = shownWindowsOf(process, QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK"));
            if (!wanted(now) || !last || !same(now, *last)) {
                last = wanted(now) ? std::optional(now) : std::nullopt;
                quiet.restart();
            } else if (quiet.elapsed() > 3000) {
                return last;
            }
            QTest::qWait(250);
        }
        return std::nullopt;
    }

    // The strip once it has settled; none when it does not come, or does not settle, within the bound.
    std::optional<Window> settledStrip(const QProcess *process) const
    {
        const auto docks = settledDocks(process, [](const QList<Window> &shown) { return shown.size() == 1; });
        return docks ? std::optional(docks->front()) : std::nullopt;
    }

    // Whether the strip has gone for good: no dock window, and none again for longer than a refresh.
    bool stripGone(const QProcess *process) const
    {
        return settledDocks(process, [](const QList<Window> &shown) { return shown.isEmpty(); }).has_value();
    }

    // The desktop's settings portal with a colour scheme (1 dark, 2 light) beside the bus's template.
    bool startPortal(uint scheme)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"), kPortalTemplate,
                QStringLiteral("-p"), QStringLiteral("{\"color-scheme\": %1}").arg(scheme) });
        m_processes.push_back(std::move(process));
        QElapsedTimer timer;
        timer.start();
        while (!m_bus.bus().interface()->isServiceRegistered(kPortal).value()) {
            if (timer.elapsed() > kBound)
                return false;
            QTest::qWait(100);
        }
        return true;
    }

    bool setColorScheme(uint scheme) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kPortal, QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("SetColorScheme"));
        call << scheme;
        return m_bus.bus().call(call, QDBus::Block, kBound).type() == QDBusMessage::ReplyMessage;
    }

    // Reads the X11 startup notification messages sent to the display for `seconds`, one a line once it
    // is whole; "ready" first, once it listens.
    QProcess *startStartupListener(int seconds)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral("/usr/bin/python3"), { kStartupMessages, QString::number(seconds) });
        process->waitForStarted(kBound);
        process->waitForReadyRead(kBound);
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    // Asks the window's owner to close it, as a window manager does for the user (WM_DELETE_WINDOW); true once
    // the owner has handled the request.
    bool askToClose(const Window &window) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("/usr/bin/python3"), { kCloseWindow, window.id, QString::number(kBound / 1000) });
        return process.waitForFinished(kBound + 10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    // What a window shows on the screen; nothing when the window has gone (a strip made anew as it grows).
    QImage capture(const Window &window) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral("import"), { QStringLiteral("-window"), window.id, QStringLiteral("png:-") });
        // Given a window that is gone, import says so and then waits for the user to click on one.
        QByteArray said;
        const bool done = QTest::qWaitFor(
            [&] {
                said += process.readAllStandardError();
                return process.state() == QProcess::NotRunning || said.contains("no window with specified ID");
            },
            kBound);
        if (!done || process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kBound);
            return {};
        }
        return QImage::fromData(process.readAllStandardOutput(), "PNG");
    }

    // Every registration the watcher on the bus received, in order.
    QList<Registration> registrations() const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetRegistrations"));
        const QDBusMessage reply = m_bus.bus().call(call, QDBus::Block, kBound);
        QList<Registration> list;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return list;
        const auto argument = reply.arguments().front().value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            Registration registration;
            argument.beginStructure();
            argument >> registration.sender >> registration.item >> registration.pid;
            argument.endStructure();
            list.append(registration);
        }
        argument.endArray();
        return list;
    }

    // The registered items that are still on the bus (a host forgets an item whose owner went: the
    // program makes and releases items while it finds its devices).
    QStringList liveItems() const
    {
        QStringList items;
        for (const Registration &registration : registrations()) {
            if (!items.contains(registration.item)
                && m_bus.bus().interface()->isServiceRegistered(registration.item).value())
                items << registration.item;
        }
        return items;
    }

    QVariantMap itemProperties(const QString &service) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        call << kItemInterface;
        const QDBusMessage reply = m_bus.bus().call(call, QDBus::Block, kBound);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qdbus_cast<QVariantMap>(reply.arguments().front());
    }

    bool callItem(const QString &service, const QString &method, const QPoint &point = QPoint(1000, 10)) const
    {
        QDBusMessage call
            = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"), kItemInterface, method);
        call << point.x() << point.y();
        return m_bus.bus().call(call, QDBus::Block, kBound).type() == QDBusMessage::ReplyMessage;
    }

    // The watcher's panel registers its host, or unregisters it.
    bool setHostRegistered(bool registered) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("SetHostRegistered"));
        call << registered;
        return m_bus.bus().call(call, QDBus::Block, kBound).type() == QDBusMessage::ReplyMessage;
    }

    // A call to the menu an item exports.
    QDBusMessage callMenu(
        const QString &service, const QString &path, const QString &method, const QVariantList &arguments) const
    {
        QDBusMessage call
            = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.canonical.dbusmenu"), method);
        call.setArguments(arguments);
        return m_bus.bus().call(call, QDBus::Block, kBound);
    }

private:
    QTemporaryDir m_root;
    QString m_identifier;
    QString m_app;
    bool m_ok = false;
    DBusMock m_bus;
    Xvfb m_x;
    Weston m_weston;
    bool m_wayland = false;
    bool m_native = false;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    mutable std::unique_ptr<QProcess> m_lister;
};

// One picture of IconPixmap: width, height, ARGB32 in network byte order.
struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
    int opaquePixels() const
    {
        int count = 0;
        for (int i = 0; i + 3 < argb.size(); i += 4)
            count += quint8(argb[i]) > 128;
        return count;
    }
};

QList<Pixmap> pixmaps(const QVariant &value)
{
    QList<Pixmap> list;
    const auto argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Pixmap pixmap;
        argument.beginStructure();
        argument >> pixmap.width >> pixmap.height >> pixmap.argb;
        argument.endStructure();
        list << pixmap;
    }
    argument.endArray();
    return list;
}

// The ToolTip property: (icon name, icon pixmaps, title, text); its title and text as "title: text".
QString toolTipLine(const QVariant &value)
{
    const auto argument = value.value<QDBusArgument>();
    QString iconName;
    QString title;
    QString text;
    argument.beginStructure();
    argument >> iconName;
    argument.beginArray();
    while (!argument.atEnd()) {
        int w = 0;
        int h = 0;
        QByteArray data;
        argument.beginStructure();
        argument >> w >> h >> data;
        argument.endStructure();
    }
    argument.endArray();
    argument >> title >> text;
    argument.endStructure();
    return title + QStringLiteral(": ") + text;
}

// The Ids of the items, sorted.
QStringList idsOf(const Session &session, const QStringList &items)
{
    QStringList ids;
    for (const QString &item : items)
        ids << session.itemProperties(item).value(QStringLiteral("Id")).toString();
    ids.sort();
    return ids;
}

// The first picture of IconPixmap (the smallest, as the program lists them), premultiplied.
QImage firstPicture(const QVariant &value)
{
    const QList<Pixmap> all = pixmaps(value);
    if (all.isEmpty() || all.front().argb.size() != all.front().width * all.front().height * 4)
        return {};
    const Pixmap &pixmap = all.front();
    QImage image(pixmap.width, pixmap.height, QImage::Format_ARGB32);
    const auto *bytes = reinterpret_cast<const uchar *>(pixmap.argb.constData());
    for (int y = 0; y < pixmap.height; ++y) {
        for (int x = 0; x < pixmap.width; ++x) {
            const uchar *argb = bytes + (y * pixmap.width + x) * 4;
            image.setPixel(x, y, qRgba(argb[1], argb[2], argb[3], argb[0]));
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The panel programs the tests run, as xwininfo names their panel window (name and class).
const QString kTrayer = QStringLiteral("\"panel\": (\"panel\" \"trayer\")");
const QString kTint2 = QStringLiteral("\"tint2\": (\"tint2\" \"Tint2\")");

// What is wrong with the program's icons in the panel, as the screen shows them, or nothing: each icon's
// corners are the colour of the panel beside it, and each shows the picture a StatusNotifierItem host got
// for one item (`pictures` by title, which go with the tooltips the host got), made as small as the tray's
// icons, every item's once. With `visual` (as xwininfo says it), each icon window is made in it, at depth 32.
QString trayFaults(const Session &session, const QHash<QString, QImage> &pictures, const QString &panelWindow = kTrayer,
    const QString &visual = {})
{
    // One look at the whole tree: each window's indent, name, size and place on the screen.
    static const QRegularExpression line(
        QStringLiteral("^(\\s+)(0x[0-9a-f]+) (?:\"([^\"]*)\"|\\(has no "
                       "name\\)).*\\s(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)$"));
    std::optional<QRect> panel;
    int panelIndent = -1;
    QList<QRect> icons;
    QStringList iconWindows;
    const QString tree = session.run(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-tree") });
    for (const QString &text : tree.split(QLatin1Char('\n'))) {
        const auto match = line.match(text);
        if (!match.hasMatch())
            continue;
        const int indent = int(match.capturedLength(1));
        const QRect rect(
            match.captured(6).toInt(), match.captured(7).toInt(), match.captured(4).toInt(), match.captured(5).toInt());
        if (panel && indent <= panelIndent)
            break; // past the panel's windows
        if (!panel && text.contains(panelWindow)) {
            panel = rect;
            panelIndent = indent;
        } else if (panel && match.capturedLength(3) > 0) {
            icons.append(rect); // the program's windows in the tray's sockets (which have no name)
            iconWindows.append(match.captured(2));
        }
    }
    if (!panel)
        return QStringLiteral("no panel");
    Window root;
    root.id = QStringLiteral("root");
    const QImage screen = session.capture(root);
    if (screen.isNull())
        return QStringLiteral("no screenshot");
    // The panels keep a pixel or two of their background around their icons.
    const QColor background = screen.pixelColor(panel->topLeft());
    const auto near = [](const QColor &a, const QColor &b, int tolerance) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
            && std::abs(a.blue() - b.blue()) <= tolerance;
    };
    QStringList faults;
    if (icons.size() != pictures.size())
        faults << QStringLiteral("%1 icons in the tray for %2 items").arg(icons.size()).arg(pictures.size());
    for (const QString &window : std::as_const(iconWindows)) {
        if (visual.isEmpty())
            break;
        const QString info = session.run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), window });
        static const QRegularExpression made(QStringLiteral(R"(Depth: (\d+)\s+Visual: (0x[0-9a-f]+))"));
        const auto match = made.match(info);
        if (match.captured(1) != QStringLiteral("32") || match.captured(2) != visual)
            faults << QStringLiteral("icon window %1 made in visual %2 of depth %3, not the tray's %4 of depth 32")
                          .arg(window, match.captured(2), match.captured(1), visual);
    }
    QSet<QString> shown;
    for (const QRect &rect : std::as_const(icons)) {
        const QImage icon = screen.copy(rect);
        const QString where = QStringLiteral("the icon at %1, %2").arg(rect.x()).arg(rect.y());
        for (const QPoint corner : { QPoint(0, 0), QPoint(icon.width() - 1, 0), QPoint(0, icon.height() - 1),
                 QPoint(icon.width() - 1, icon.height() - 1) }) {
            if (!near(icon.pixelColor(corner), background, 6)) {
                faults << QStringLiteral("%1: corner (%2, %3) is %4 on a %5 panel")
                              .arg(where)
                              .arg(corner.x())
                              .arg(corner.y())
                              .arg(icon.pixelColor(corner).name(), background.name());
                break;
            }
        }
        // The item whose picture it shows: the one it differs least from.
        const int side = std::min(icon.width(), icon.height());
        QString closest;
        int fewest = icon.width() * icon.height() + 1;
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
            QImage expected(icon.size(), QImage::Format_RGB32);
            expected.fill(background);
            const QPoint at((icon.width() - side) / 2, (icon.height() - side) / 2);
            const QImage picture = it.value().scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QPainter painter(&expected);
            painter.drawImage(at, picture);
            painter.end();
            int differing = 0;
            for (int y = 0; y < icon.height(); ++y) {
                for (int x = 0; x < icon.width(); ++x) {
                    // A panel that composes icons with alpha does so its own way where they are partly
                    // covered (tint2 counts their alpha twice); where they are clear or fully covered it
                    // must show the panel or the picture.
                    const QPoint inPicture = QPoint(x, y) - at;
                    const int alpha = picture.rect().contains(inPicture) ? qAlpha(picture.pixel(inPicture)) : 0;
                    if (!visual.isEmpty() && alpha != 0 && alpha != 255)
                        continue;
                    differing += !near(icon.pixelColor(x, y), expected.pixelColor(x, y), 24);
                }
            }
            if (differing < fewest) {
                fewest = differing;
                closest = it.key();
            }
        }
        if (fewest > 0)
            faults << QStringLiteral("%1: %2 pixels differ from the closest picture, %3's")
                          .arg(where)
                          .arg(fewest)
                          .arg(closest);
        else
            shown.insert(closest);
    }
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        if (!shown.contains(it.key()))
            faults << QStringLiteral("%1's picture not in the tray").arg(it.key());
    }
    return faults.join(QStringLiteral("; "));
}

// The faults trayFaults finds once there are none, else those left after the bound.
QString faultsAfterWaiting(const Session &session, const QHash<QString, QImage> &pictures,
    const QString &panelWindow = kTrayer, const QString &visual = {})
{
    QElapsedTimer timer;
    timer.start();
    QString faults;
    while (!(faults = trayFaults(session, pictures, panelWindow, visual)).isEmpty() && timer.elapsed() < kBound)
        QTest::qWait(100);
    return faults;
}

// The colour most of an image is, and how many pixels stand apart from it in lightness.
struct Look {
    QColor background;
    int contrasting = 0;
};

Look lookOf(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    Look look;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            look.background = QColor::fromRgb(it.key());
        }
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            look.contrasting
                += std::abs(QColor::fromRgb(image.pixel(x, y)).lightnessF() - look.background.lightnessF()) > 0.5;
    return look;
}

// The live items once there are `count` of them and they have stayed the same for longer than a refresh (the
// program makes and releases items while it finds its devices); those there are at the bound when they never do.
QStringList settledItems(const Session &session, qsizetype count = kDeskItems)
{
    QStringList last = session.liveItems();
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer quiet;
    quiet.start();
    while (timer.elapsed() < kBound) {
        QTest::qWait(250);
        const QStringList now = session.liveItems();
        if (now != last || now.size() != count) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() > 3000) {
            break;
        }
    }
    return last;
}

// The settled items' pictures as the StatusNotifierItem host got them, by the items' titles; the items
// that came without one are added to `withoutPicture`.
QHash<QString, QImage> settledPictures(const Session &session, QStringList &withoutPicture)
{
    QHash<QString, QImage> pictures;
    for (const QString &item : settledItems(session)) {
        const QVariantMap properties = session.itemProperties(item);
        const QImage picture = firstPicture(properties.value(QStringLiteral("IconPixmap")));
        if (picture.isNull())
            withoutPicture.append(item);
        else
            pictures.insert(properties.value(QStringLiteral("Title")).toString(), picture);
    }
    return pictures;
}

// The rows of a dbusmenu layout's root: (id, properties, children) with each child a variant.
QList<QVariantMap> menuRows(const QVariant &layout)
{
    QList<QVariantMap> rows;
    const auto root = layout.value<QDBusArgument>();
    int id = 0;
    QVariantMap properties;
    root.beginStructure();
    root >> id >> properties;
    root.beginArray();
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        const auto row = child.variant().value<QDBusArgument>();
        int rowId = 0;
        QVariantMap rowProperties;
        row.beginStructure();
        row >> rowId >> rowProperties;
        row.beginArray();
        while (!row.atEnd()) {
            QDBusVariant grandChild;
            row >> grandChild;
        }
        row.endArray();
        row.endStructure();
        rows << rowProperties;
    }
    root.endArray();
    root.endStructure();
    return rows;
}

// A first copy of the bundle, as far as a second start sees it: it answers Activate.
class FirstCopy : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    int calls = 0;
    QVariantMap platformData;

public slots:
    void Activate(const QVariantMap &data)
    {
        ++calls;
        platformData = data;
    }
};

} // namespace

class DesktopSessionTest : public QObject {
    Q_OBJECT

public:
    // Qt's watchdog ends the run five minutes into a test function, and a busy machine that keeps its thread
    // waiting makes those minutes span several functions: the test's own bounds and ctest's limit guard hangs.
    static void initMain()
    {
        if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", "900000");
    }

private:
    std::unique_ptr<Session> m_session;

    enum class Desktop { x11, wayland, nativeWayland };
    static constexpr const char *kNoWatcher = nullptr;
    static constexpr const char *kWatcherWithHost = "";

    // A bus and a display of the test's own, with the watcher of a panel (its template's parameters)
    // unless there is none.
    bool prepare(const char *watcher, Desktop desktop = Desktop::x11)
    {
        m_session = std::make_unique<Session>();
        if (!m_session->isReady() || !m_session->startBus())
            return false;
        if (desktop == Desktop::x11 ? !m_session->startX()
                                    : !m_session->startWayland(desktop == Desktop::nativeWayland))
            return false;
        return !watcher || m_session->bus().startTemplate(kWatcherTemplate, kWatcher, QString::fromUtf8(watcher));
    }

private slots:
    void cleanup() { m_session.reset(); }

    void statusNotifierItemsShowLevelsAndFollowTheWatcher()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/setup installs it): Qt's tray needs an X display");
        QVERIFY2(prepare(kWatcherWithHost), qPrintable(m_session->bus().error()));
        Session &session = *m_session;
        QProcess *program = session.startProgram();

        const QStringList items = settledItems(session);
        QVERIFY2(items.size() == kDeskItems, qPrintable(items.join(QLatin1Char(' '))));
        // Each item registered once, though the devices are found one after the other (an item made and
        // dropped again would flash in the host).
        QCOMPARE(session.registrations().size(), items.size());
        // Tray icons only: no strip while a tray host is there.
        QVERIFY(session.shownWindowsOf(program, QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK")).isEmpty());

        QStringList toolTips;
        QSet<QString> titles;
        for (const QString &item : items) {
            QCOMPARE(qint64(session.bus().bus().interface()->servicePid(item).value()), program->processId());
            const QVariantMap properties = session.itemProperties(item);
            QVERIFY2(!properties.isEmpty(), qPrintable(item));

            const QList<Pixmap> icons = pixmaps(properties.value(QStringLiteral("IconPixmap")));
            QVERIFY2(!icons.isEmpty(), qPrintable(item));
            for (const Pixmap &icon : icons) {
                // A square for the tray's square, with something drawn in it.
                QCOMPARE(icon.width, icon.height);
                QVERIFY(icon.width >= 22);
                QCOMPARE(icon.argb.size(), icon.width * icon.height * 4);
                QVERIFY2(icon.opaquePixels() >= 20, qPrintable(item));
            }

            // Listed by the device's name, which heads its tooltip; no two items share one.
            const QString title = properties.value(QStringLiteral("Title")).toString();
            const QString toolTip = toolTipLine(properties.value(QStringLiteral("ToolTip")));
            QVERIFY2(toolTip.startsWith(title + QStringLiteral(": ")), qPrintable(toolTip));
            QVERIFY2(!titles.contains(title), qPrintable(title));
            titles.insert(title);
            toolTips << toolTip;

            // No exported menu: the host sends Activate or ContextMenu and the item pops up its own
            // menu, whose device rows a menu export would drop.
            QCOMPARE(properties.value(QStringLiteral("Menu")).value<QDBusObjectPath>().path(),
                QStringLiteral("/NO_DBUSMENU"));
            QCOMPARE(properties.value(QStringLiteral("ItemIsMenu")).toBool(), false);
        }
        const QString all = toolTips.join(QLatin1Char('\n'));
        // The trackpad on its cable charges.
        for (const char *line : { "Magic Keyboard: 82%", "Magic Mouse: 14%", "Magic Trackpad: 100%, charging" })
            QVERIFY2(all.contains(QString::fromUtf8(line)), qPrintable(all));
        // Each item's Id is what it shows, the same whenever it is shown.
        const QStringList ids = idsOf(session, items);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        QVERIFY2(ids.contains(QStringLiteral("Quenby-device-d4-57-63-1a-2b-01")), qPrintable(ids.join(u' ')));

        // The watcher goes (the panel quits): the items move to the strip, a dock window at the top
        // right that reserves its height along the top edge over its own width.
        session.bus().stopTemplate();
        const std::optional<Window> strip = session.settledStrip(program);
        QVERIFY2(strip, "no strip");
        QCOMPARE(strip->geometry.top(), 0);
        QCOMPARE(strip->geometry.right() + 1, kScreenWidth);
        QVERIFY(strip->geometry.width() >= 22);
        QCOMPARE(strip->strut.size(), 12);
        QCOMPARE(strip->strut.at(2), quint32(strip->geometry.bottom() + 1)); // top
        QCOMPARE(strip->strut.at(0) + strip->strut.at(1) + strip->strut.at(3), 0u); // left, right, bottom
        QCOMPARE(strip->strut.at(8), quint32(strip->geometry.left())); // top start x
        QCOMPARE(strip->strut.at(9), quint32(strip->geometry.right())); // top end x

        // It comes back: the items register again and the strip goes.
        QVERIFY2(session.bus().startTemplate(kWatcherTemplate, kWatcher), qPrintable(session.bus().error()));
        const QStringList again = settledItems(session);
        QCOMPARE(again.size(), items.size());
        QCOMPARE(idsOf(session, again), ids);
        QVERIFY2(session.stripGone(program), "the strip stays");

        // An XEmbed tray coming beside the watcher changes nothing: the items stay as they are, with
        // no icon made and dropped again (each would flash in the host).
        const qsizetype registered = session.registrations().size();
        QProcess *trayer = session.startTrayer();
        QVERIFY2(QTest::qWaitFor([&] { return !session.shownWindowsOf(trayer).isEmpty(); }, kBound), "no tray");
        QTest::qWait(1500); // the tray follower hears of the tray at once and settles for 0.3 s
        QCOMPARE(session.registrations().size(), registered);
        QCOMPARE(session.liveItems(), again);

        // A click on an item (the host's Activate) opens the status menu at the point the host gives.
        QVERIFY(session.menusOf(program).isEmpty());
        QVERIFY(session.callItem(again.front(), QStringLiteral("Activate"), QPoint(100, 30)));
        QList<Window> menus;
        QVERIFY2(QTest::qWaitFor([&] { return !(menus = session.menusOf(program)).isEmpty(); }, kBound), "no menu");
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.front().geometry.topLeft(), QPoint(100, 30));
        QCOMPARE(program->state(), QProcess::Running);

        // The next run's items have the same Ids.
        program->terminate();
        QVERIFY(program->waitForFinished(kBound));
        QVERIFY2(QTest::qWaitFor([&] { return session.liveItems().isEmpty(); }, kBound), "items outlive the program");
        session.startProgram();
        QCOMPARE(idsOf(session, settledItems(session)), ids);
    }

    void anXEmbedTrayThatComesAndGoesTakesTheItemsFromTheStrip()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
            QSKIP("Xvfb or trayer is not installed (scripts/setup installs both)");
        QVERIFY2(prepare(kNoWatcher), qPrintable(m_session->bus().error()));
        Session &session = *m_session;
        QProcess *program = session.startProgram();

        // No tray at all: the strip.
        QVERIFY2(session.settledStrip(program), "no strip");

        QProcess *trayer = session.startTrayer();
        QVERIFY2(session.stripGone(program), "the strip stays");
        // The icons sit in the tray: the tray's window holds the program's icon windows.
        const auto trayWidth = [&] {
            const QList<Window> shown = session.shownWindowsOf(trayer);
            return shown.isEmpty() ? 0 : shown.front().geometry.width();
        };
        // Trayer sizes itself to its icons: room for at least two of them.
        QVERIFY2(QTest::qWaitFor([&] { return trayWidth() >= 2 * 20; }, kBound), "no room for two icons in the tray");

        trayer->terminate();
        QVERIFY(trayer->waitForFinished(kBound));
        QVERIFY2(session.settledStrip(program), "no strip");
        QCOMPARE(program->state(), QProcess::Running);
    }

    // The icons in an XEmbed tray without an alpha channel (trayer) show their items' pictures on the
    // panel's own background: at the start, and when the panel restarts under the running program, also
    // when it is held up (stopped) just after it started, as a busy machine holds up a panel. The
    // pictures are those a StatusNotifierItem host got along with the items' tooltips.
    void xembedIconsShowTheirPicturesOnThePanelThroughRestarts()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            QSKIP("Xvfb, trayer or ImageMagick is not installed (scripts/setup installs them)");
        QVERIFY2(prepare(kWatcherWithHost), qPrintable(m_session->bus().error()));
        Session &session = *m_session;
        QProcess *program = session.startProgram();
        QStringList withoutPicture;
        const QHash<QString, QImage> pictures = settledPictures(session, withoutPicture);
        QVERIFY2(withoutPicture.isEmpty(), qPrintable(withoutPicture.join(QStringLiteral(", "))));
        QVERIFY(pictures.size() >= 2);

        // The StatusNotifierItem host goes; an XEmbed tray is there.
        QProcess *trayer = session.startTrayer();
        session.bus().stopTemplate();
        QString faults = faultsAfterWaiting(session, pictures);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));

        for (const bool heldUp : { false, true }) {
            trayer->terminate();
            QVERIFY(trayer->waitForFinished(kBound));
            trayer = session.startTrayer();
            if (heldUp) {
                QVERIFY2(QTest::qWaitFor([&] { return !session.shownWindowsOf(trayer).isEmpty(); }, kBound), "no tray");
                ::kill(pid_t(trayer->processId()), SIGSTOP);
                QTest::qWait(1500);
                ::kill(pid_t(trayer->processId()), SIGCONT);
            }
            faults = faultsAfterWaiting(session, pictures);
            QVERIFY2(faults.isEmpty(), qPrintable(faults + (heldUp ? " (held up)" : " (restarted)")));
        }
        QCOMPARE(program->state(), QProcess::Running);
    }

    // In a panel that a compositor composes (tint2 on a translucent background, xcompmgr), whose tray asks
    // for icons with alpha: each icon is made in the tray's visual, its corners show the panel beside it
    // and its picture is whole (no dark rim round the tile, black not taken for a hole).
    void xembedIconsInACompositedPanelAreMadeInItsVisual()
    {
        for (const char *needed : { "Xvfb", "tint2", "xcompmgr", "import" }) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(needed)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(needed)));
        }
        QVERIFY2(prepare(kWatcherWithHost), qPrintable(m_session->bus().error()));
        Session &session = *m_session;
        QProcess *program = session.startProgram();
        QStringList withoutPicture;
        const QHash<QString, QImage> pictures = settledPictures(session, withoutPicture);
        QVERIFY2(withoutPicture.isEmpty(), qPrintable(withoutPicture.join(QStringLiteral(", "))));
        QVERIFY(pictures.size() >= 2);

        // The compositor first: tint2 asks for icons with alpha only where one runs.
        session.startDesktopProgram(QStringLiteral("xcompmgr"), {});
        const auto compositing = [&session] {
            const QList<Window> windows = session.windows();
            return std::any_of(windows.cbegin(), windows.cend(),
                [](const Window &window) { return window.name == QStringLiteral("xcompmgr"); });
        };
        QVERIFY2(QTest::qWaitFor(compositing, kBound), "no compositor");
        QVERIFY(session.startTranslucentTint2());
        QString visual;
        QVERIFY2(QTest::qWaitFor([&] { return !(visual = session.trayVisual()).isEmpty(); }, kBound), "no tray");
        // The StatusNotifierItem host goes; the XEmbed tray is there.
        session.bus().stopTemplate();
        const QString faults = faultsAfterWaiting(session, pictures, kTint2, visual);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QCOMPARE(program->state(), QProcess::Running);
    }

    void theStripTakesTheDesktopsColourSchemeAsItChanges()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            QSKIP("Xvfb or ImageMagick is not installed (scripts/setup installs both)");
        QVERIFY(prepare(kNoWatcher));
        Session &session = *m_session;
        QVERIFY(session.startPortal(2));
        QProcess *program = session.startProgram();
        const std::optional<Window> strip = session.settledStrip(program);
        QVERIFY(strip.has_value());
        // Whether the strip comes to show the scheme: its background light or dark, with text on it that stands
        // apart; the last look in `seen`.
        QString seen;
        const auto drawnIn = [&](bool light) {
            return QTest::qWaitFor(
                [&] {
                    const Look look = lookOf(session.capture(*strip));
                    seen = QStringLiteral("background %1, %2 pixels apart")
                               .arg(look.background.name())
                               .arg(look.contrasting);
                    const qreal lightness = look.background.lightnessF();
                    return (light ? lightness > 0.8 : lightness < 0.25) && look.contrasting >= 20;
                },
                kBound);
        };
        // Light: a light strip with dark text on it.
        const bool light = drawnIn(true);
        QVERIFY2(light, qPrintable(seen));

        // The desktop goes dark while the program runs.
        QVERIFY(session.setColorScheme(1));
        const bool dark = drawnIn(false);
        QVERIFY2(dark, qPrintable(seen));
    }

    // Ten starts in a row on a desktop that prefers dark: none says anything (warnings are made fatal: a
    // follower of the colour scheme made on the start's font thread draws Qt's "different thread" ones),
    // and every one draws its strip dark.
    void everyStartFollowsTheDesktopsColourScheme()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            QSKIP("Xvfb or ImageMagick is not installed (scripts/setup installs both)");
        QVERIFY(prepare(kNoWatcher));
        Session &session = *m_session;
        QVERIFY(session.startPortal(1));
        for (int start = 1; start <= 10; ++start) {
            QProcess *program = session.startProgram({ QStringLiteral("QT_FATAL_WARNINGS=1") });
            // The strip as it is now (it is made anew as it grows): none, or none to capture, is no dark one.
            const auto darkStrip = [&] {
                const std::optional<Window> strip = session.stripOf(program);
                const QImage shot = strip ? session.capture(*strip) : QImage();
                return !shot.isNull() && lookOf(shot).background.lightnessF() < 0.25;
            };
            bool dark = false;
            QElapsedTimer timer;
            timer.start();
            while (!dark && program->state() == QProcess::Running && timer.elapsed() < kBound) {
                dark = darkStrip();
                if (!dark)
                    QTest::qWait(100);
            }
            QVERIFY2(program->state() == QProcess::Running, qPrintable(QStringLiteral("start %1").arg(start)));
            QVERIFY2(dark, qPrintable(QStringLiteral("start %1").arg(start)));
            program->terminate();
            QVERIFY(program->waitForFinished(kBound));
        }
    }

    void aSecondStartOpensTheFirstsMainWindowAndLeaves()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/setup installs it): Qt's tray needs an X display");
        QVERIFY2(prepare(kWatcherWithHost), qPrintable(m_session->bus().error()));
        Session &session = *m_session;
        // Both started from a launcher entry with startup notification (X11's startup ids).
        QProcess *listener = session.startStartupListener(120);
        QCOMPARE(listener->readLine().trimmed(), QByteArray("ready"));
        QProcess *first = session.startProgram({ QStringLiteral("DESKTOP_STARTUP_ID=first-start_TIME100") });
        const QStringList items = settledItems(session);
        QVERIFY2(items.size() == kDeskItems, qPrintable(items.join(QLatin1Char(' '))));
        const QStringList ids = idsOf(session, items);
        const qsizetype before = session.registrations().size();
        // Its items are in the tray and no window shows: it ends the launch feedback itself.
        QByteArray messages;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (messages += listener->readAllStandardOutput()).contains("remove: ID=first-start_TIME100\n"),
            messages.constData(), kBound);
        // The main window: a normal window of the first at least as large as its smallest size. (The
        // first start's hint may show already.)
        const auto mainWindows = [&] {
            QList<Window> found;
            for (const Window &window : session.shownWindowsOf(first, QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")))
                if (window.geometry.width() >= 640 && window.geometry.height() >= 420)
                    found << window;
            return found;
        };
        QVERIFY(mainWindows().isEmpty());

        QProcess *second = session.startProgram({ QStringLiteral("DESKTOP_STARTUP_ID=second-start_TIME200") });
        QVERIFY(second->waitForFinished(kBound));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);

        QList<Window> raised;
        QVERIFY2(QTest::qWaitFor([&] { return !(raised = mainWindows()).isEmpty(); }, kBound), "no main window");
        QCOMPARE(raised.size(), 1);
        QCOMPARE(first->state(), QProcess::Running);
        // The window it raised carries the second start's id, which the window manager weighs against other
        // windows' user time, and that start's launch feedback ends.
        const QString startupId = session.run(
            QStringLiteral("xprop"), { QStringLiteral("-id"), raised.first().id, QStringLiteral("_NET_STARTUP_ID") });
        QVERIFY2(startupId.contains(QStringLiteral("\"second-start_TIME200\"")), qPrintable(startupId));
        QTRY_VERIFY2_WITH_TIMEOUT(
            (messages += listener->readAllStandardOutput()).contains("remove: ID=second-start_TIME200\n"),
            messages.constData(), kBound);
        // Docks and task switchers on X11 match the window to its launcher entry by WM_CLASS, which the
        // entry names in StartupWMClass (scripts/install).
        const QString identity = session.run(
            QStringLiteral("xprop"), { QStringLiteral("-id"), raised.first().id, QStringLiteral("WM_CLASS") });
        QVERIFY2(identity.contains(QStringLiteral("WM_CLASS(STRING) = \"Quenby\", \"Quenby\"")), qPrintable(identity));
        // One set of status items: the second start made none. (The first may make some anew: a device it has not
        // read for five seconds, as when a busy machine holds the program up, is dropped and found again.)
        QCOMPARE(idsOf(session, settledItems(session)), ids);
        for (const Registration &registration : session.registrations().mid(before))
            QCOMPARE(qint64(registration.pid), first->processId());
    }

    void onWaylandAHostThatComesLaterGetsEveryItemOnce()
    {
        if (!Weston::isInstalled())
            QSKIP("weston or Xwayland is not installed (scripts/setup installs both)");
        // A panel whose host registers after the program started, as at login.
        QVERIFY2(prepare("{\"host\": false}", Desktop::wayland), qPrintable(m_session->bus().error()));
        Session &session = *m_session;
        QProcess *program = session.startProgram();

        // No host yet: the strip, a dock window (the program runs through XWayland, where it can ask for
        // its place; weston's window manager places X windows as it likes, so where is checked on the
        // bare X server).
        QVERIFY2(session.settledStrip(program), "no strip");
        QVERIFY(session.registrations().isEmpty());

        // The host comes: every item registers, each once, and the strip goes.
        QVERIFY(session.setHostRegistered(true));
        const QStringList items = settledItems(session);
        QVERIFY2(items.size() == kDeskItems, qPrintable(items.join(QLatin1Char(' '))));
        QStringList registered;
        for (const Registration &registration : session.registrations())
            registered << registration.item;
        QCOMPARE(registered, items);
        QVERIFY2(session.stripGone(program), "the strip stays");

        // The host's click opens the menu where it says.
        QVERIFY(session.callItem(items.back(), QStringLiteral("Activate"), QPoint(900, 40)));
        QList<Window> menus;
        QVERIFY2(QTest::qWaitFor([&] { return !(menus = session.menusOf(program)).isEmpty(); }, kBound), "no menu");
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.front().geometry.topLeft(), QPoint(900, 40));

        // The host leaves (the panel restarts): the items go and the strip comes back.
        QVERIFY(session.setHostRegistered(false));
        QVERIFY2(session.settledStrip(program), "no strip");
        QVERIFY2(QTest::qWaitFor([&] { return session.liveItems().isEmpty(); }, kBound), "items stay");
        QCOMPARE(program->state(), QProcess::Running);
    }

    void nativelyOnWaylandTheHostShowsTheMenu()
    {
        if (!Weston::isInstalled())
            QSKIP("weston or Xwayland is not installed (scripts/setup installs both)");
        if (!QFileInfo::exists(
                QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so")))
            QSKIP("Qt's Wayland platform is not installed (scripts/setup installs qt6-wayland)");
        QVERIFY2(prepare(kWatcherWithHost, Desktop::nativeWayland), qPrintable(m_session->bus().error()));
        Session &session = *m_session;
        QProcess *program = session.startProgram();
        const QStringList items = settledItems(session);
        QVERIFY2(items.size() == kDeskItems, qPrintable(items.join(QLatin1Char(' '))));
        QCOMPARE(qint64(session.bus().bus().interface()->servicePid(items.front()).value()), program->processId());

        // A Wayland client cannot put a pop-up at a point of the screen: the item offers its menu, and a
        // click shows it.
        const QVariantMap properties = session.itemProperties(items.front());
        const QString menuPath = properties.value(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        QCOMPARE(menuPath, QStringLiteral("/MenuBar"));
        QCOMPARE(properties.value(QStringLiteral("ItemIsMenu")).toBool(), true);

        QCOMPARE(session.callMenu(items.front(), menuPath, QStringLiteral("AboutToShow"), { 0 }).type(),
            QDBusMessage::ReplyMessage);
        const QDBusMessage layout
            = session.callMenu(items.front(), menuPath, QStringLiteral("GetLayout"), { 0, -1, QStringList() });
        QCOMPARE(layout.type(), QDBusMessage::ReplyMessage);
        const QList<QVariantMap> rows = menuRows(layout.arguments().at(1));
        QStringList labels;
        for (const QVariantMap &row : rows)
            labels << row.value(QStringLiteral("label")).toString();
        const QString all = labels.join(QLatin1Char('\n'));
        // A device row: its name and its level, as the row shows them; the earbuds' row each unit's level
        // after the letter its picture shows.
        for (const char *label : { "^Open Quenby$", "^Magic Keyboard  82\\s?%$", "^Magic Mouse  14\\s?%$",
                 "^Galaxy Buds2  L 18\\s?%  R 23\\s?%$", "^Quit$" })
            QVERIFY2(labels.indexOf(QRegularExpression(QString::fromUtf8(label))) >= 0, qPrintable(all));
        const int mouse = int(labels.indexOf(QRegularExpression(QStringLiteral("^Magic Mouse  14\\s?%$"))));
        QVERIFY(!rows[mouse].value(QStringLiteral("icon-data")).toByteArray().isEmpty());

        // Clicking a device's row does what the menu's row does: the device leaves the status bar.
        QCOMPARE(session
                     .callMenu(items.front(), menuPath, QStringLiteral("Event"),
                         { mouse + 1, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u })
                     .type(),
            QDBusMessage::ReplyMessage);
        const QStringList left = settledItems(session, kDeskItems - 1);
        QVERIFY2(left.size() == kDeskItems - 1, qPrintable(left.join(QLatin1Char(' '))));
        QCOMPARE(program->state(), QProcess::Running);
    }

    // A close request of the window system (WM_DELETE_WINDOW, as a window list's Close sends it) is refused:
    // without a tray the strip is the one way to the program.
    void theStripRefusesToClose()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/setup installs it)");
        QVERIFY2(prepare(kNoWatcher), qPrintable(m_session->bus().error()));
        Session &session = *m_session;
        QProcess *program = session.startProgram();
        const std::optional<Window> strip = session.settledStrip(program);
        QVERIFY(strip.has_value());
        QVERIFY(session.askToClose(*strip));
        const std::optional<Window> after = session.stripOf(program);
        QVERIFY(after.has_value());
        QCOMPARE(after->geometry, strip->geometry);
        QCOMPARE(program->state(), QProcess::Running);
    }

    // A Wayland session whose DISPLAY names an X server that is gone: the program runs natively.
    void aStaleDisplayInAWaylandSessionLeavesWayland()
    {
        if (!Weston::isInstalled())
            QSKIP("weston or Xwayland is not installed (scripts/setup installs both)");
        if (!QFileInfo::exists(
                QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so")))
            QSKIP("Qt's Wayland platform is not installed (scripts/setup installs qt6-wayland)");
        if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X4711")))
            QSKIP("display :4711 is served here");
        QVERIFY2(prepare(kWatcherWithHost, Desktop::wayland), qPrintable(m_session->bus().error()));
        Session &session = *m_session;
        QProcess *program = session.startProgram({ QStringLiteral("DISPLAY=:4711") }, QProcess::SeparateChannels);
        const QStringList items = settledItems(session);
        const QString errors = QString::fromUtf8(program->readAllStandardError());
        QVERIFY2(items.size() == kDeskItems, qPrintable(errors));
        QCOMPARE(program->state(), QProcess::Running);
        // Natively on Wayland: the host shows the items' menus.
        QCOMPARE(session.itemProperties(items.front()).value(QStringLiteral("ItemIsMenu")).toBool(), true);
        // The X display it passed over is no news.
        QVERIFY2(!errors.contains(QStringLiteral("display")), qPrintable(errors));
    }

    void aSecondStartPassesItsActivationToken()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/setup installs it)");
        QVERIFY2(prepare(kNoWatcher), qPrintable(m_session->bus().error()));
        Session &session = *m_session;
        // The test is the first copy: it owns the bundle's name and hears the second start's Activate.
        FirstCopy first;
        QDBusConnection bus = session.bus().bus();
        QVERIFY(bus.registerService(session.serviceName()));
        QVERIFY(bus.registerObject(QStringLiteral("/"), &first, QDBusConnection::ExportAllSlots));

        // A launcher under XWayland gives both: Wayland's token and X11's startup id (which Qt's X11
        // platform takes out of the environment as it connects).
        QProcess *second = session.startProgram({ QStringLiteral("XDG_ACTIVATION_TOKEN=launcher-token-42"),
            QStringLiteral("DESKTOP_STARTUP_ID=launcher-id_TIME42") });
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, kBound);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first.calls, 1);
        QCOMPARE(first.platformData.value(QStringLiteral("activation-token")).toString(),
            QStringLiteral("launcher-token-42"));
        QCOMPARE(first.platformData.value(QStringLiteral("desktop-startup-id")).toString(),
            QStringLiteral("launcher-id_TIME42"));
        bus.unregisterObject(QStringLiteral("/"));
        bus.unregisterService(session.serviceName());
    }
};

QTEST_GUILESS_MAIN(DesktopSessionTest)
#include "desktopsession_test.moc"
