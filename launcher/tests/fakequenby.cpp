// Stands in for Quenby in the hand-over tests: run as <tmp>/Quenby.app/Contents/MacOS/Quenby, it claims
// the application's name on its session bus as Quenby does (a later copy on that bus ends there, logging
// "second"), does the application's side of the hand-over and then idles until it is terminated.
// QUENBY_FAKE_APP_LOG names a file that gets one line per step; QUENBY_FAKE_APP_HANDOVER=0 skips the
// hand-over, so a launcher keeps waiting.
#include "olvane/loginitemautostartcontroller.h"
#include "platform/core/bundle.h"
#include "platform/desktop/uniqueapplication.h"

#include <QCoreApplication>
#include <QFile>

namespace {
void log(const QByteArray &line)
{
    QFile file(qEnvironmentVariable("QUENBY_FAKE_APP_LOG"));
    if (file.fileName().isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line + ' ' + QByteArray::number(QCoreApplication::applicationPid()) + '\n');
}
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    log("started");
    const QString identifier = platform::Bundle::main().bundleIdentifier();
    const platform::UniqueApplication unique(identifier);
    if (!unique.isPrimary()) {
        log("second");
        return 0;
    }
    if (qEnvironmentVariable("QUENBY_FAKE_APP_HANDOVER") != QLatin1String("0")) {
        olvane::LoginItemAutoStartController controller(identifier.isEmpty() ? std::nullopt : std::optional(identifier),
            QStringLiteral("com.velmorn.quenbylauncher"));
        controller.takeOverFromLauncher();
        log("handed over");
    }
    log("ready");
    return application.exec();
}
