#pragma once
// Makes the ads provider the services settings ask for, for the bootstrap to
// hand to ADSManager::Initialize and keep alive for the run.

#include <memory>
#include <string>

#include "apps/ads/ADSInfo.h"
#include "apps/ads/IADS.h"

namespace apps {

// Simulator: the on-screen provider with the settings' use flags (an empty
// key throws ArgumentEmptryOrNullException). Debug: the log-only provider
// with the same flags. Non, or a value outside the enumeration: null, and
// the caller goes on without ads.
std::unique_ptr<IADS> MakeADSProvider(ShowADSType type, const std::string& key,
                                      const ADSInfo& info);

}  // namespace apps
