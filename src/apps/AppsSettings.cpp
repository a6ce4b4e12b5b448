/*
 * Chooses the ads key at compile time and lists the settings under their field names.
 */
#include "apps/AppsSettings.h"

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

namespace apps {

const std::string& AppsSettings::adsKey() const {
#if defined(__APPLE__)
    return iosKey;
#else
    return androidKey;
#endif
}

void AppsSettings::Describe(platform::Fields& f) {
    // A new setting must join this chain as well as the class, or the visitor is never given it.
    // The chained calls pass the fields in the order written.
    f("autoInitialize", autoInitialize)("integrateFacebook", integrateFacebook)(
        "appLabels", appLabels)("appFacebookID", appFacebookID)("clientTokens", clientTokens)(
        "integrateADS", integrateADS)("showADSType", showADSType)("adsInfo", adsInfo)(
        "androidKey", androidKey)("iosKey", iosKey)("integrateGameAnalytics",
                                                    integrateGameAnalytics)(
        "integrateAppMetrica", integrateAppMetrica)("debugMode", debugMode);
}

}  // namespace apps

GLOOP_REGISTER(apps::AppsSettings, "apps.AppsSettings");
