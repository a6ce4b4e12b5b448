/*
 * Rewrites content files into the one layout, or only reports which would change. RunFormat lists
 * the files, then reads, parses and formats each one and compares the result with the bytes on
 * disk. A file that fails is counted and passed over, so one bad file does not stop the rest,
 * whereas a failed listing ends the run before any file is touched.
 */
#include "platform/app/FormatCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/scene/ContentFormat.h"
#include "platform/storage/JsonFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr int kSomeWouldChange = 1;
constexpr int kSomeCouldNotBeFormatted = 2;

// Every *.json below `root`, as paths relative to it, sorted.
std::vector<fs::path> ContentFiles(const fs::path& root, std::string& error) {
    // An error ends the walk and leaves a partial list, so the caller must check `error` first. A
    // failed type query uses its own code and merely skips that entry. Sorting is needed because
    // directory order is unspecified.
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->path().extension() == ".json" && it->is_regular_file(kind))
            files.push_back(it->path().lexically_relative(root));
    }
    if (ec) error = ec.message();
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode keeps line endings as they are, which the byte comparison in RunFormat depends on.
bool ReadBytes(const fs::path& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = std::strerror(errno), false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return error = "a read failed", false;
    return true;
}

}  // namespace

int RunFormat(const fs::path& contentDir, bool check, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::vector<fs::path> files = ContentFiles(contentDir, error);
    if (!error.empty()) {
        err << "gloop fmt: cannot list " << contentDir.string() << ": " << error << "\n";
        return kSomeCouldNotBeFormatted;
    }
    int changed = 0, failed = 0;
    for (const fs::path& file : files) {
        const std::string name = file.generic_string();
        const fs::path path = contentDir / file;
        std::string bytes;
        if (!ReadBytes(path, bytes, error)) {
            err << name << ": cannot be read: " << error << "\n";
            ++failed;
            continue;
        }
        const std::optional<OrderedJson> document = ParseContent(bytes, name, error);
        if (!document) {
            err << error << "\n";
            ++failed;
            continue;
        }
        // A parsed document holds only valid UTF-8, so this cannot throw.
        const std::string formatted = FormatContent(*document);
        if (formatted == bytes) continue;
        // When checking, the write is short-circuited, yet the file is still named and counted
        // below.
        if (!check && !JsonFile::WriteTextAtomic(path, formatted)) {
            err << name << ": could not be written (see the log line above)\n";
            ++failed;
            continue;
        }
        out << name << "\n";
        ++changed;
    }

    // The summary goes to `err`, leaving `out` with nothing but file names.
    err << "gloop fmt: ";
    if (check)
        err << changed << " of " << files.size() << " file(s) would change"
            << (changed > 0 ? " (`gloop fmt` rewrites them)" : "");
    else
        err << changed << " of " << files.size() << " file(s) rewritten";
    if (failed > 0) err << ", " << failed << " could not be formatted";
    err << "\n";
    if (failed > 0) return kSomeCouldNotBeFormatted;
    return check && changed > 0 ? kSomeWouldChange : 0;
}

}  // namespace platform
