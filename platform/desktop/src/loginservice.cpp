/*
 * Each LoginService call forwards to whichever LoginItems backend `LoginItems::current()` returns,
 * passing the service itself as what to act on. Opening the settings page passes nothing.
 */
#include "platform/desktop/loginservice.h"

#include "platform/desktop/loginitems.h"

namespace platform {

LoginServiceStatus LoginService::status() const { return LoginItems::current().status(*this); }

LoginResult LoginService::registerService() const { return LoginItems::current().registerService(*this); }

LoginResult LoginService::unregisterService() const { return LoginItems::current().unregisterService(*this); }

LoginResult LoginService::followMovedBundle() const { return LoginItems::current().followMovedBundle(*this); }

void LoginService::openSystemSettingsLoginItems() { LoginItems::current().openSystemSettingsLoginItems(); }

} // namespace platform
