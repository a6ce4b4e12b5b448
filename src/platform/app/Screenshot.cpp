/*
 * Copies the bound framebuffer into memory, turns it the right way up and writes such pictures out
 * as PNG files.
 */
#include "platform/app/Screenshot.h"

#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <cstring>

namespace platform {

Image ReadFramebuffer(int width, int height) {
    Image image;
    // Negative sizes become zero, which gives an empty image and no GL call.
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    if (image.rgba.empty()) return image;
    // Rows are packed without padding, as the row size below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL reads bottom row first; pictures go top row first.
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> swap(row);
    // Rows swap in pairs from the outside in: with five rows, 0 and 4, then 1 and 3, while row 2
    // stays.
    for (int y = 0; y < image.height / 2; ++y) {
        uint8_t* a = image.rgba.data() + y * row;
        uint8_t* b = image.rgba.data() + (image.height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return image;
}

bool WritePng(const Image& image, const std::filesystem::path& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "empty image";
        return false;
    }
    // The last argument is the length of a row in bytes.
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace platform
