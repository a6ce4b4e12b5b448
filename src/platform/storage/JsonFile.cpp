#include "platform/storage/JsonFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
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
    if (!ok) error = errno;
    ::close(fd);
    return ok;
}

}  // namespace

JsonFile::ReadResult JsonFile::Read(const fs::path& path) {
    ReadResult result;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return result;
    result.status = ReadResult::Status::Damaged;
    if (ec) {
        result.reason = "cannot be inspected: " + ec.message();
        return result;
    }
    if (status.type() != fs::file_type::regular) {
        result.reason = "not a regular file";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.reason = std::string("cannot be opened: ") + std::strerror(errno);
        return result;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        result.reason = "cannot be read";
        return result;
    }
    try {
        result.json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        result.json = nullptr;
        result.reason = std::string("not valid JSON: ") + e.what();
        return result;
    }
    result.status = ReadResult::Status::Ok;
    return result;
}

bool JsonFile::WriteAtomic(const fs::path& path, const nlohmann::json& json) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("Could not write {}: cannot create the folder {}: {}", path.string(),
                   folder.string(), ec.message());
        return false;
    }

    // Text that cannot be encoded (invalid UTF-8) is a failed save, not a crash.
    std::string bytes;
    try {
        bytes = json.dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Could not write {}: {}", path.string(), e.what());
        return false;
    }

    std::string temp = (folder / (path.filename().string() + ".tmp.XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::Error("Could not write {}: cannot create a temporary file: {}", path.string(),
                   ErrnoText(errno));
        return false;
    }
    const char* step = nullptr;
    int error = 0;
    auto fail = [&](const char* what) {
        step = what;
        error = errno;
    };
    if (!WriteAll(fd, bytes)) {
        fail("write");
    } else if (::fsync(fd) != 0) {
        fail("sync");
    }
    if (::close(fd) != 0 && !step) fail("close");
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
    return true;
}

fs::path JsonFile::MoveAside(const fs::path& path) {
    const std::string base = path.string() + ".damaged";
    fs::path target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) {
        target = base + "." + std::to_string(n);
    }
    if (ec && ec != std::errc::no_such_file_or_directory) {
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

}  // namespace platform
