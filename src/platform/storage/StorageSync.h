#pragma once
// Keeps the data directory where the next run will find it. On the desktop a
// finished write is already on disk and there is nothing to do. In the browser
// the data directory is a folder in memory mounted over IndexedDB: it is read
// in once before the game reads its saves, and written back after every save
// and when the page is hidden, one write-back at a time.

#include <filesystem>
#include <functional>

namespace platform {

class StorageSync {
public:
    // Called by JsonFile after every write that landed (every save goes
    // through it). Starts a write-back now, or, while one is running, once
    // after it: requests made meanwhile share that one.
    static void Persist();

    // Browser start-up: creates `dataDirectory`, mounts IndexedDB over it and
    // starts reading what earlier visits stored; `loaded(ok)` runs when that
    // is done, and no save may be read before. Also writes back when the page
    // is hidden. Natively `loaded(true)` runs at once. Call once.
    static void MountBrowserStorage(const std::filesystem::path& dataDirectory,
                                    std::function<void(bool ok)> loaded = {});
    // The read-in above has finished (always true natively, and after Reset).
    static bool mounted();

    // What starts one write-back; it must call Finished when that ends. Empty
    // natively; tests set their own to watch the queue.
    using Start = std::function<void()>;
    static void SetStart(Start start);
    // The write-back started last has ended; a failed one is logged.
    static void Finished(bool ok);

    static int persistRequests();  // Persist calls so far
    static int writeBacksStarted();
    static bool writingBack();

    static void Reset();
};

}  // namespace platform
