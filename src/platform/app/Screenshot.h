#pragma once
// Reading back what was drawn: the bound framebuffer as RGBA rows, and as a
// PNG file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
    // Channel c (0 r, 1 g, 2 b, 3 a) of the pixel x from the left, y from the top.
    uint8_t At(int x, int y, int c) const {
        return rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
    }
};

// The framebuffer bound now (the window's, unless another is bound).
Image ReadFramebuffer(int width, int height);
// False with `error` set when the file cannot be written.
bool WritePng(const Image& image, const std::filesystem::path& path, std::string& error);

}  // namespace platform
