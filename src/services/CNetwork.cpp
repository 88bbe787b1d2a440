/*
 * Answers from one blocking page probe; an empty address setting counts as no internet.
 */
#include "services/CNetwork.h"

#include "net/Probe.h"
#include "sys/BuildSettings.h"

bool CNetwork::HasInternet() {
    const std::string url = vx::BuildSettings::Get("connectivity_url");
    if (url.empty()) return false;
    return vx::Probe::CanOpen(url, vx::BuildSettings::Get("ca_bundle"), kTimeoutSeconds);
}
