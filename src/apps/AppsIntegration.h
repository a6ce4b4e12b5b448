#pragma once
// Starts the outside services once, from the settings asset, after the first
// scene has loaded: the app-events service object, the ads manager over its
// provider, and the analytics sinks registered with the events logger in
// their fixed order (first service, second service, debug log), so that
// every event reaches the debug log first. The analytics services behind the
// sinks write JSON lines under <data dir>/analytics/, one file each.

#include <filesystem>
#include <string>
#include <vector>

#include "analytics/IApplication.h"

namespace apps {

class AppsSettings;

class AppsIntegration {
public:
    AppsIntegration() = delete;

    // The name the settings asset is looked up by (content/resources/<name>.json).
    static inline std::string appSettingsName = "AppsSettings";

    // Looks the settings up and starts when their autoInitialize says so. No
    // asset: NullReferenceException("AppsSettings not found in resource folder!").
    static void AutoInitialize();
    // Looks the settings up and starts, whatever autoInitialize says.
    static void Initialize();
    // Starts what the settings switch on; once started, returns at once. A
    // step that throws stops the start-up there and the error reaches the
    // caller; a later call goes on from where it stopped, and what was
    // created or registered before is neither created nor registered again.
    // No ads provider for the settings' kind: the ads step is skipped.
    static void Initialize(AppsSettings* settings);
    static bool isInited();

    // Every service object created, in creation order.
    static std::vector<IApplication*> applications();

    // Runs AutoInitialize after each runtime's first scene (an error there is
    // logged and the game goes on), and Shutdown when the runtime ends. Safe
    // to call again.
    static void Install();
    static void Uninstall();
    // Takes the sinks out of the events logger, puts the ads manager back to
    // uninitialised, drops the service objects, then writes out and closes the
    // analytics files and waits for them. The next start begins afresh (a new
    // runtime in the same process: verify-levels plays each level in one).
    static void Shutdown();

    // The running analytics session's id; empty before any analytics service opened.
    static std::string sessionId();
    static std::filesystem::path Folder(const std::filesystem::path& dataDir);
    // 16 hexadecimal digits from the system's random source: the game's own
    // seeded random numbers must not be drawn for it.
    static std::string NewSessionId();

    // Shutdown, and the settings name back to its default; for tests.
    static void Reset();
};

}  // namespace apps
