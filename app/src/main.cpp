// Quenby: the battery monitor for the desktop's status bar.
//
//   Quenby                  runs on this computer's devices
//   Quenby --fixture FILE   runs on the simulated machine FILE (re-read whenever it changes)
//   Quenby --help, --version  answer on the terminal, without a display
//   Quenby -session ID      a session manager's restart: ends at once, quietly, while a copy runs

#include <platform/core/bundle.h>
#include <platform/core/coding.h>
#include <platform/core/quitsignals.h>
#include <platform/core/userdefaults.h>
#include <platform/desktop/activationtoken.h>
#include <platform/desktop/uniqueapplication.h>
#include <platform/ui/desktopsession.h>
#include <platform/ui/statusbar.h>
#include <platform/ui/statusbarpresenter.h>
#include <platform/ui/systemappearance.h>
#include <platform/ui/themeiconreader.h>
#include <quenby/appdelegate.h>
#include <quenby/baseview.h>
#include <quenby/controller.h>
#include <quenby/sessionmanagerclient.h>
#include <quenby/simulatedmachine.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QIcon>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <vector>

namespace {
// The options the application object takes off the line itself, reading "--name" as "-name":
// QCoreApplication's, QGuiApplication's, QApplication's and those of Qt's X11 platform. A desktop's session
// manager restores a program with "-session ID"; users give "-platform" or "-style".
const QStringList kQtSwitches { QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("testability"),
    QStringLiteral("qdevel"), QStringLiteral("qdebug"), QStringLiteral("nograb"), QStringLiteral("dograb") };
const QStringList kQtOptionsWithValue { QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("session"), QStringLiteral("style"),
    QStringLiteral("stylesheet"), QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowtitle"), QStringLiteral("qwindowicon"), QStringLiteral("geometry"), QStringLiteral("title"),
    QStringLiteral("icon"), QStringLiteral("display"), QStringLiteral("name"), QStringLiteral("visual") };
// Those Qt also takes as "-name=value". It leaves that form of the others on the line, unread, so it is
// refused here as unknown.
const QStringList kQtOptionsJoined { QStringLiteral("style"), QStringLiteral("stylesheet"),
    QStringLiteral("qmljsdebugger") };

// `line` without Qt's own options and their values: they are Qt's to read, and the parser, read before
// there is an application object, would refuse them as unknown. Empty, with the option in `valueless`,
// when one of them ends the line without its value.
QStringList withoutQtOptions(const QStringList &line, QString &valueless)
{
    QStringList rest(line.mid(0, 1));
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QString &argument = line[i];
        QStringView name(argument);
        if (!name.startsWith(u'-')) {
            rest << argument;
            continue;
        }
        name = name.mid(name.startsWith(u"--") ? 2 : 1);
        if (kQtSwitches.contains(name))
            continue;
        if (kQtOptionsWithValue.contains(name)) {
            if (++i == line.size()) {
                valueless = argument;
                return {};
            }
            continue;
        }
        const qsizetype equals = name.indexOf(u'=');
        if (equals < 0 || !kQtOptionsJoined.contains(name.left(equals)))
            rest << argument;
    }
    return rest;
}

// Answers --help and --version (which print and exit) and rejects unknown options, before anything
// needs a display. A line with none of those is read without an application object (making one and
// dropping it delays every start).
void answerOnTheTerminal(int argc, char *argv[], QCommandLineParser &parser, const QCommandLineOption &fixture)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString valueless;
    const QStringList line = withoutQtOptions(arguments, valueless);
    if (!valueless.isEmpty()) {
        std::fprintf(stderr, "Quenby: Missing value after '%s'.\n", qPrintable(valueless));
        std::exit(EXIT_FAILURE);
    }
    if (parser.parse(line)) {
        const QStringList found = parser.optionNames();
        if (std::all_of(
                found.begin(), found.end(), [&](const QString &name) { return fixture.names().contains(name); }))
            return;
    }
    QCoreApplication terminal(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUENBY_VERSION));
    parser.process(line);
}

// Qt stops a program that finds no display with a core dump, after a screenful of advice. While the
// application object is made, messages are held back: a start without a display ends with one line and
// status 1, any other start passes them on as they came.
struct HeldMessage {
    QtMsgType type;
    // Qt's message contexts point at static texts, so the pointers stay good.
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};
QtMessageHandler s_passOn = nullptr;
std::vector<HeldMessage> s_held;

void holdStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        s_held.push_back({ type, context.file, context.line, context.function, context.category, text });
        return;
    }
    QString reason;
    for (const HeldMessage &held : s_held) {
        if (held.category && qstrncmp(held.category, "qt.qpa", 6) == 0) {
            reason = held.text;
            break;
        }
    }
    reason = reason.section(u'\n', 0, 0).trimmed();
    std::fprintf(stderr, "Quenby: no display found%s\n",
        reason.isEmpty() ? "" : qPrintable(QStringLiteral(" (%1)").arg(reason)));
    std::fflush(stderr);
    std::_Exit(1);
}

// `chosen`: the platforms asked for. One passed over for the next (an X display no server answers in a
// Wayland session) said why, and Qt's plugin loading that it failed, which is no news.
void passOnStartMessages(const QByteArray &chosen)
{
    qInstallMessageHandler(s_passOn);
    QList<QByteArray> passedOver;
    const QList<QByteArray> platforms = chosen.split(';');
    const qsizetype inUse = platforms.indexOf(QGuiApplication::platformName().toLatin1());
    for (qsizetype i = 0; i < inUse; ++i)
        passedOver << "qt.qpa." + platforms[i] << QByteArrayLiteral("qt.qpa.plugin");
    for (const HeldMessage &held : s_held) {
        if (held.category && passedOver.contains(QByteArray(held.category)))
            continue;
        const QMessageLogContext context(held.file, held.line, held.function, held.category);
        if (s_passOn)
            s_passOn(held.type, context, held.text);
    }
    s_held.clear();
}
}

int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    // A word after one dash is one option, as Qt's own are: "-bogus" is refused by its name, not as five
    // unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Battery levels of this computer and its accessories."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption fixture(QStringLiteral("fixture"),
        QStringLiteral("Run on the simulated machine described by <file> instead of this computer's devices."),
        QStringLiteral("file"));
    parser.addOption(fixture);
    answerOnTheTerminal(argc, argv, parser, fixture);
    // A copy that lacks what it ships (unpacked in part, say) says what is missing and where, and ends
    // before it has anything to lose.
    const QString missing = platform::Bundle::missingModule(QStringLiteral(QUENBY_RESOURCE_BUNDLES).split(u','));
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }

    // The platform the status bar needs (XWayland on a Wayland session that has it); a -platform the
    // user gave comes later on the line and wins.
    std::vector<char *> arguments(argv, argv + argc);
    QByteArray chosen
        = platform::ui::DesktopSession::platformFor(QProcessEnvironment::systemEnvironment()).toLocal8Bit();
    QByteArray platformOption("-platform");
    if (!chosen.isEmpty())
        arguments.insert(arguments.begin() + 1, { platformOption.data(), chosen.data() });
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    // Read before Qt's X11 platform connects and takes it: a second start passes it on.
    const QString startupId = platform::launchStartupId();
    s_passOn = qInstallMessageHandler(holdStartMessage);
    // Qt's X11 platform joins the desktop's session manager while the application object is made.
    quenby::SessionManagerClient::outliveSessionManager();
    QApplication app(count, arguments.data());
    quenby::SessionManagerClient::declineRestarts(app);
    passOnStartMessages(chosen);
    QApplication::setQuitOnLastWindowClosed(false);
    // Docks, task switchers and notification servers match the windows to the launcher entry by this name
    // (scripts/install names the entry and the icon after the bundle identifier).
    QGuiApplication::setDesktopFileName(platform::Bundle::main().bundleIdentifier());
    QApplication::setApplicationVersion(QStringLiteral(QUENBY_VERSION));
    // Menus, windows and the drawn views follow one appearance. Its follower is an object of this thread
    // (its event filter, its portal subscription): made here, before any worker could draw and reach it.
    platform::ui::SystemAppearance::instance().setAppliesPalette(true);

    // The first status items' texts are the first to need the font database, whose reading (fontconfig's
    // configuration and the font list) is done meanwhile on another thread: QFontDatabase is thread-safe.
    // A first text measured and drawn there too leaves the main thread what threads share (the font's
    // fallbacks, the code that lays out text). Waited for before `app` goes.
    const auto fonts = std::async(std::launch::async, [] {
        QFontDatabase::families();
        quenby::BaseView::nameFont().prepare();
    });

    // The one place that chooses between the computer's own devices and a simulated machine; everything
    // below works on whatever is current.
    std::unique_ptr<quenby::SimulatedMachine> machine;
    quenby::Controller::Collaborators collaborators;
    if (parser.isSet(fixture)) {
        try {
            machine = std::make_unique<quenby::SimulatedMachine>(parser.value(fixture));
        } catch (const platform::DecodingError &error) {
            std::fprintf(stderr, "Quenby: %s\n", error.what());
            return 1;
        }
        QObject::connect(machine.get(), &quenby::SimulatedMachine::reloadFailed,
            [](const QString &error) { std::fprintf(stderr, "Quenby: %s\n", qPrintable(error)); });
        machine->watch();
        collaborators = machine->collaborators();
    }

    // A second start of the bundle hands over to the running copy, which opens its main window, as
    // a second launch of an application does; it shows no status items of its own. The bus's answer
    // is taken below, after what a second start may do as well (nothing it does shows).
    platform::UniqueApplication unique(platform::Bundle::main().bundleIdentifier());

    // The window icon is looked up beside the rest of the start: reading the icon theme is most of what
    // it costs, and nothing before the first refresh's items (whose symbols wait for it) asks the theme.
    // Started once the bus connection is made, which it would slow down.
    platform::ui::ThemeIconReader windowIcon(QStringLiteral("com.velmorn.quenby"),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/com.velmorn.quenby.svg"));

    // The desktop's tray hosts are asked now, their answers taken when the first status item is made.
    platform::ui::StatusBar::prepareSystem();

    if (!unique.isPrimary()) {
        // A session manager restoring a session the program ran in ("-session ID", asked for before
        // restarts were declined) starts it beside the login entry's start: that copy is left alone,
        // its window unopened. The launch feedback, if any, ends here.
        if (app.isSessionRestored()) {
            platform::completeStartup(startupId);
            return 0;
        }
        if (!unique.activatePrimary())
            std::fprintf(stderr, "Quenby: another copy runs but did not answer\n");
        return 0;
    }

    quenby::AppDelegate delegate(std::make_unique<quenby::Controller>(std::move(collaborators)));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &quenby::AppDelegate::applicationWillTerminate);
    QObject::connect(&unique, &platform::UniqueApplication::activated, &delegate, &quenby::AppDelegate::openMainWindow);
    // A strip the user put out of sight comes back with the window.
    QObject::connect(&unique, &platform::UniqueApplication::activated, [] {
        if (platform::ui::StatusBarPresenter *presenter = platform::ui::StatusBar::system().presenter())
            presenter->bringForward();
    });
    // The first refresh may wait for BlueZ's list of devices (a round trip, a second at most), from the
    // event loop.
    QObject::connect(&delegate, &quenby::AppDelegate::started, [&startupId, &windowIcon] {
        // The first status items go to the tray now, not behind what the event loop's next pass has to take.
        if (platform::ui::StatusBarPresenter *presenter = platform::ui::StatusBar::system().presenter())
            presenter->flush();
        // Started: a start from a launcher that shows no window (its items in the tray) ends the launch
        // feedback.
        platform::completeStartup(startupId);
        QApplication::setWindowIcon(windowIcon.icon());
    });
    delegate.applicationDidFinishLaunching();
    // The end of the session (SIGTERM at logout), Ctrl-C and a closed terminal leave the event loop, so
    // that the last save below runs.
    const platform::QuitSignals quitSignals;
    const int status = QApplication::exec();
    // Settings kept in memory while they could not be written (a full disk, a held lock) get a last chance.
    platform::UserDefaults::standard().synchronize();
    return status;
}
