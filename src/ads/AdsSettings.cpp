/*
 * Holds the one set of ad settings in use and fills such a set from a JSON object. FromJson walks
 * two small tables, one of texts with their form checks and one of numbers, and writes straight
 * into the fields of its out parameter. RetryDelay derives the wait before a reload from the two
 * retry timings.
 */
#include "ads/AdsSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/StaticState.h"

namespace ADSIntegration {

namespace {

AdsSettings s_current;
platform::StaticReset s_reset{&AdsSettings::Reset};

// The network's ad unit identifiers are 16 lower-case hexadecimal digits.
bool IsUnitId(const std::string& s) {
    return s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isdigit(uint8_t(c)) || (c >= 'a' && c <= 'f');
           });
}

// The SDK key: 86 letters, digits, '-' or '_'.
bool IsSdkKey(const std::string& s) {
    return s.size() == 86 && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isalnum(uint8_t(c)) || c == '-' || c == '_';
           });
}

}  // namespace

AdsSettings& AdsSettings::current() {
    return s_current;
}
void AdsSettings::Reset() {
    s_current = AdsSettings{};
}

// Fields are written as they are read, so after a false return `out` may already hold those before
// the bad one. Pass a local and copy it on success, as InstallHouseNetwork does. Unknown keys are
// ignored.
bool AdsSettings::FromJson(const nlohmann::json& json, AdsSettings& out, std::string& error) {
    if (!json.is_object()) {
        error = "the adapter settings must be an object";
        return false;
    }
    struct Text {
        const char* name;
        std::string* field;
        // Null when any text will do, as for userID.
        bool (*valid)(const std::string&);
        const char* form;
    };
    const Text texts[] = {
        {"sdkKey", &out.sdkKey, &IsSdkKey, "86 letters, digits, '-' or '_'"},
        {"bannerAdUnitId", &out.bannerAdUnitId, &IsUnitId, "16 lower-case hexadecimal digits"},
        {"interstitialAdUnitId", &out.interstitialAdUnitId, &IsUnitId,
         "16 lower-case hexadecimal digits"},
        {"rewardedAdUnitId", &out.rewardedAdUnitId, &IsUnitId, "16 lower-case hexadecimal digits"},
        {"userID", &out.userID, nullptr, ""},
    };
    for (const Text& t : texts) {
        const auto it = json.find(t.name);
        if (it == json.end()) continue;
        if (!it->is_string()) {
            error = fmt::format("{}: a text is needed", t.name);
            return false;
        }
        // An identifier given as an empty text fails the length check; only a key left out keeps
        // what `out` had.
        const std::string value = it->get<std::string>();
        // The key's value stays out of the message: it is a secret.
        if (t.valid && !t.valid(value)) {
            error = fmt::format("{}: must be {}", t.name, t.form);
            return false;
        }
        *t.field = value;
    }
    struct Number {
        const char* name;
        float* field;
    };
    const Number numbers[] = {{"cardTimeout", &out.cardTimeout},
                              {"retryFirstSeconds", &out.retryFirstSeconds},
                              {"retryMaxSeconds", &out.retryMaxSeconds}};
    for (const Number& n : numbers) {
        const auto it = json.find(n.name);
        if (it == json.end()) continue;
        // The type is tested first, because get<double>() throws on a value that is no number.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
            error = fmt::format("{}: a number of 0 or more is needed", n.name);
            return false;
        }
        *n.field = it->get<float>();
    }
    return true;
}

float RetryDelay(const AdsSettings& settings, int retryAttempt) {
    // The first failure gives 0 doublings. The upper bound keeps the factor at 2^30, however long
    // the failures go on. With the defaults 2 and 64, attempt 3 waits 2 * 4 = 8 s, attempt 6 waits
    // 2 * 32 = 64 s, and attempt 7 would wait 128 s but is cut to 64 s.
    const int doublings = std::clamp(retryAttempt - 1, 0, 30);
    return std::min(settings.retryMaxSeconds,
                    settings.retryFirstSeconds * std::ldexp(1.0f, doublings));
}

}  // namespace ADSIntegration
