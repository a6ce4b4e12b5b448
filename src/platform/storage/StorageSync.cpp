#include "platform/storage/StorageSync.h"

#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

struct State {
    StorageSync::Start start;
    bool running = false;
    // Asked for while one was running: the running one may have copied the
    // files before the newest save landed.
    bool again = false;
    bool mounted = true;
    std::function<void(bool)> loaded;
    int requests = 0;
    int started = 0;
};

StorageSync::Start DefaultStart();

State& S() {
    static State s = [] {
        State fresh;
        fresh.start = DefaultStart();
        return fresh;
    }();
    return s;
}

#ifdef __EMSCRIPTEN__
// Copies the in-memory files into IndexedDB; the browser answers later.
void StartBrowserWriteBack() {
    // clang-format off
    EM_ASM({
        FS.syncfs(false, function(err) {
            if (err) console.error('Writing saves to IndexedDB failed', err);
            _gloop_storage_written(err ? 0 : 1);
        });
    });
    // clang-format on
}
#endif

StorageSync::Start DefaultStart() {
#ifdef __EMSCRIPTEN__
    return StartBrowserWriteBack;
#else
    return {};
#endif
}

void Begin(State& s) {
    s.running = true;
    s.again = false;
    ++s.started;
    s.start();
}

StaticReset s_reset{&StorageSync::Reset};

}  // namespace

void StorageSync::Persist() {
    State& s = S();
    ++s.requests;
    // Before the read-in ends the folder holds none of the stored files:
    // writing it back would erase them.
    if (!s.start || !s.mounted) return;
    if (s.running) {
        s.again = true;
        return;
    }
    Begin(s);
}

void StorageSync::Finished(bool ok) {
    State& s = S();
    if (!s.running) return;
    s.running = false;
    if (!ok)
        Log::Error(
            "Saves could not be written to the browser's storage; the next save tries again");
    if (s.again && s.start) Begin(s);
}

void StorageSync::MountBrowserStorage(const std::filesystem::path& dataDirectory,
                                      std::function<void(bool ok)> loaded) {
#ifdef __EMSCRIPTEN__
    State& s = S();
    s.mounted = false;
    s.loaded = std::move(loaded);
    // The listeners write back at page hide: a hidden page may be closed
    // without another frame.
    // clang-format off
    EM_ASM({
        var dir = UTF8ToString($0);
        FS.mkdirTree(dir);
        FS.mount(IDBFS, {}, dir);
        FS.syncfs(true, function(err) {
            if (err) console.error('Reading saves from IndexedDB failed', err);
            _gloop_storage_loaded(err ? 0 : 1);
        });
        window.addEventListener('pagehide', function() { _gloop_storage_page_hidden(); });
        document.addEventListener('visibilitychange', function() {
            if (document.visibilityState === 'hidden') _gloop_storage_page_hidden();
        });
    }, dataDirectory.c_str());
    // clang-format on
#else
    // The files are the disk's: nothing to read in.
    std::error_code ec;
    std::filesystem::create_directories(dataDirectory, ec);
    if (loaded) loaded(true);
#endif
}

bool StorageSync::mounted() {
    return S().mounted;
}

void StorageSync::SetStart(Start start) {
    S().start = std::move(start);
}

int StorageSync::persistRequests() {
    return S().requests;
}

int StorageSync::writeBacksStarted() {
    return S().started;
}

bool StorageSync::writingBack() {
    return S().running;
}

void StorageSync::Reset() {
    S() = State{};
    S().start = DefaultStart();
}

}  // namespace platform

#ifdef __EMSCRIPTEN__
// Called back from the browser's storage callbacks above.
extern "C" {
EMSCRIPTEN_KEEPALIVE void gloop_storage_written(int ok) {
    platform::StorageSync::Finished(ok != 0);
}
EMSCRIPTEN_KEEPALIVE void gloop_storage_loaded(int ok) {
    platform::State& s = platform::S();
    s.mounted = true;
    if (!ok) {
        // What is stored may still be there: this run must not write over it.
        s.start = {};
        platform::Log::Error(
            "Saves could not be read from the browser's storage; this visit plays without saving");
    }
    if (auto loaded = std::move(s.loaded)) loaded(ok != 0);
}
EMSCRIPTEN_KEEPALIVE void gloop_storage_page_hidden() {
    platform::StorageSync::Persist();
}
}
#endif
