#include "persistence/ObjectSaver.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/DataDirectory.h"

namespace data {

std::string ObjectSaver::GetSavingPathDirectory() {
    const std::filesystem::path dir = platform::DataDirectory::Path() / "data";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Loading goes on with defaults and a save reports its own failure, so a
    // line here is all that is needed.
    if (ec)
        platform::Log::Error("Could not create the save folder {}: {}", dir.string(), ec.message());
    return dir.string() + "/";
}

}  // namespace data
