/*
 * Reads JSON with a verdict of missing, ok or damaged, replaces files through a temporary one, and
 * sets unusable files aside under free names. A write goes through fixed steps: temporary file,
 * permissions, bytes, sync, rename, folder sync, and only then the storage write-back. Failures
 * come back as return values with a reason or a log line. Moving aside takes the file away from
 * its path, whereas copying aside leaves it there, and both pick their target through the same
 * name search.
 */
#include "platform/storage/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/storage/StorageSync.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// write() may take only part of the bytes, so the loop advances by what was accepted until nothing
// is left. Empty input succeeds without a call.
bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before any byte was taken; trying again loses nothing.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Without this the rename itself may be lost at a power cut, leaving the old
// file (or none) although we reported the save as done.
bool SyncFolder(const fs::path& folder, int& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return error = errno, false;
    const bool ok = ::fsync(fd) == 0;
    // Saved before close(), which may change errno.
    if (!ok) error = errno;
    ::close(fd);
    return ok;
}

// The error text is worded to follow a subject, as in "it cannot be read", because CopyAside puts
// it into such a sentence.
bool ReadBytes(const fs::path& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    return true;
}

// "<name>.damaged", then ".damaged.1", ".damaged.2", ...: the first free name,
// and the newest taken one (empty when none is).
struct AsideNames {
    fs::path free, newest;
};
// With "a.json.damaged" and "a.json.damaged.1" present, the loop ends with free at
// "a.json.damaged.2" and newest at "a.json.damaged.1". A gap ends the search, so newest is the
// last name before the first free one.
AsideNames NextAsideName(const fs::path& path, std::error_code& ec) {
    const std::string base = path.string() + ".damaged";
    AsideNames names{base, {}};
    // symlink_status does not follow links, so a dangling link still counts as a taken name.
    for (int n = 1; fs::exists(fs::symlink_status(names.free, ec)); ++n) {
        names.newest = names.free;
        names.free = base + "." + std::to_string(n);
    }
    // The search ends on a name that does not exist, and that lookup may itself leave this error
    // in ec. It is the expected result; other errors stay for the caller.
    if (ec == std::errc::no_such_file_or_directory) ec.clear();
    return names;
}

}  // namespace

JsonFile::ReadResult JsonFile::Read(const fs::path& path, std::uintmax_t maxBytes) {
    ReadResult result;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before ec, since a missing file can set ec as well and must not be reported as
    // damaged.
    if (status.type() == fs::file_type::not_found) return result;
    // From here on the file exists or could not be inspected, so each early return below means
    // damaged. Only a complete parse changes the status to Ok.
    result.status = ReadResult::Status::Damaged;
    if (ec) {
        result.reason = "cannot be inspected: " + ec.message();
        return result;
    }
    if (status.type() != fs::file_type::regular) {
        result.reason = "not a regular file";
        return result;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    // If the size cannot be determined, the read below goes ahead and reports its own failure.
    if (!ec && size > maxBytes) {
        result.reason = "the file is " + std::to_string(size) + " bytes, more than the " +
                        std::to_string(maxBytes) + " it may hold";
        return result;
    }
    std::string text;
    if (!ReadBytes(path, text, result.reason)) return result;
    std::optional<nlohmann::json> parsed = ParseJson(text, result.reason);
    if (!parsed) return result;
    result.json = std::move(*parsed);
    result.status = ReadResult::Status::Ok;
    return result;
}

bool JsonFile::WriteAtomic(const fs::path& path, const nlohmann::json& json) {
    // Text that cannot be encoded (invalid UTF-8) is a failed save, not a crash.
    std::string bytes;
    try {
        bytes = json.dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Could not write {}: {}", path.string(), e.what());
        return false;
    }
    return WriteTextAtomic(path, bytes);
}

bool JsonFile::WriteTextAtomic(const fs::path& path, const std::string& bytes) {
    // A bare name such as "save.json" has no parent; "." gives the temporary file and the folder
    // sync a real folder to work in.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("Could not write {}: cannot create the folder {}: {}", path.string(),
                   folder.string(), ec.message());
        return false;
    }
    // mkostemp makes the file private; one replaced keeps what it allowed.
    const fs::file_status old = fs::status(path, ec);
    const bool replacing = !ec && fs::is_regular_file(old);

    // It sits beside the target because rename() cannot cross file systems. The ending must stay
    // in step with IsTemporarySave in DataDirectory.cpp, or leftovers would no longer be
    // recognised.
    std::string temp = (folder / (path.filename().string() + ".tmp.XXXXXX")).string();
    // Replaces the six X characters inside temp itself, so from here temp holds the real name.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::Error("Could not write {}: cannot create a temporary file: {}", path.string(),
                   ErrnoText(errno));
        return false;
    }
    const char* step = nullptr;
    int error = 0;
    // Records the failed step and captures errno at once, before close() or unlink() can change
    // it.
    auto fail = [&](const char* what) {
        step = what;
        error = errno;
    };
    // The first failure ends this chain, so step names the cause and the later steps do not run.
    if (replacing && ::fchmod(fd, static_cast<mode_t>(old.permissions())) != 0) {
        fail("keeping the permissions");
    } else if (!WriteAll(fd, bytes)) {
        fail("write");
    } else if (::fsync(fd) != 0) {
        fail("sync");
    }
    // The file is closed in either case, but a close error is recorded only if nothing failed
    // earlier.
    if (::close(fd) != 0 && !step) fail("close");
    // Comes after the sync: renaming first could leave the real name pointing at bytes that had
    // not reached the disk when power failed.
    if (!step && ::rename(temp.c_str(), path.c_str()) != 0) fail("replace");
    if (step) {
        ::unlink(temp.c_str());
        Log::Error("Could not write {}: {} failed: {}", path.string(), step, ErrnoText(error));
        return false;
    }
    if (!SyncFolder(folder, error)) {
        Log::Error("Could not write {}: syncing the folder failed: {}", path.string(),
                   ErrnoText(error));
        return false;
    }
    StorageSync::Persist();
    return true;
}

fs::path JsonFile::MoveAside(const fs::path& path) {
    std::error_code ec;
    const fs::path target = NextAsideName(path, ec).free;
    if (ec) {
        Log::Error("Could not move {} aside: {}", path.string(), ec.message());
        return {};
    }
    fs::rename(path, target, ec);
    if (ec) {
        Log::Error("Could not move {} aside to {}: {}", path.string(), target.string(),
                   ec.message());
        return {};
    }
    return target;
}

fs::path JsonFile::CopyAside(const fs::path& path) {
    std::string bytes, error;
    if (!ReadBytes(path, bytes, error)) {
        Log::Error("Could not keep a copy of {}: it {}", path.string(), error);
        return {};
    }
    std::error_code ec;
    const AsideNames names = NextAsideName(path, ec);
    if (ec) {
        Log::Error("Could not keep a copy of {}: {}", path.string(), ec.message());
        return {};
    }
    std::string newest;
    // Only the newest copy is compared. If the copies hold A and then B, a file holding A again
    // gets a third copy.
    if (!names.newest.empty() && ReadBytes(names.newest, newest, error) && newest == bytes)
        return names.newest;
    // O_EXCL: a copy set aside earlier is never replaced.
    const int fd = ::open(names.free.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Could not keep a copy of {}: {}", path.string(), ErrnoText(errno));
        return {};
    }
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(names.free.c_str());
        Log::Error("Could not keep a copy of {}: {}", path.string(), ErrnoText(writeError));
        return {};
    }
    return names.free;
}

}  // namespace platform
