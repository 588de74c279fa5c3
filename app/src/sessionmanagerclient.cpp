#include "quenby/sessionmanagerclient.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace quenby {

void SessionManagerClient::declineRestarts(QGuiApplication &application)
{
    // Qt asks for the restart hint after either request, whichever the kind of save brought.
    const auto decline = [](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); };
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application, decline, Qt::DirectConnection);
    QObject::connect(&application, &QGuiApplication::saveStateRequest, &application, decline, Qt::DirectConnection);
}

} // namespace quenby
