#include "game/Normalization.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

namespace engine {

namespace {

// A float as decimal digits: value = 0.d1d2d3... x 10^scale. No trailing
// zeros are kept; no digits at all means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int scale = 0;
};

void TrimZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) d.scale = 0;
}

// A float is first taken to 7 significant digits, all that single precision
// can be trusted with, and only then rounded to the picture. So 1.0049999f
// counts as 1.005 and shows as "1.01", not "1.00".
Decimal ToSevenDigits(float value) {
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0.0f) return d;
    // "d.dddddde+XX"; the float widens to double exactly.
    const std::string text = fmt::format("{:.6e}", std::fabs(static_cast<double>(value)));
    const std::size_t e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.scale = std::atoi(text.c_str() + e + 1) + 1;
    TrimZeros(d);
    return d;
}

// Keeps `decimals` digits after the point, rounding half away from zero.
void RoundTo(Decimal& d, int decimals) {
    const int keep = d.scale + decimals;
    if (keep < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    if (keep >= static_cast<int>(d.digits.size())) return;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        std::size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9')
            --i;
        d.digits.resize(i);
        if (i > 0) {
            ++d.digits[i - 1];
        } else {
            d.digits = "1";
            ++d.scale;
        }
    }
    TrimZeros(d);
}

struct Picture {
    int integerDigits = 0;
    int decimals = 0;
};

Picture ParsePicture(const std::string& format) {
    Picture picture;
    bool afterPoint = false;
    for (char c : format) {
        if (c == '.') {
            afterPoint = true;
        } else if (c == '0') {
            ++(afterPoint ? picture.decimals : picture.integerDigits);
        }
    }
    return picture;
}

std::string Write(float value, const std::string& format) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (format.empty()) return fmt::format("{}", value);

    const Picture picture = ParsePicture(format);
    Decimal d = ToSevenDigits(value);
    RoundTo(d, picture.decimals);

    const auto digitAt = [&d](int index) {
        return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
    };
    std::string out;
    // A value that rounds to zero is written without a sign.
    if (d.negative && !d.digits.empty()) out += '-';
    const int integerDigits = std::max(d.scale, 0);
    if (picture.integerDigits > integerDigits)
        out.append(picture.integerDigits - integerDigits, '0');
    for (int i = 0; i < integerDigits; ++i)
        out += digitAt(i);
    if (picture.decimals > 0) {
        out += '.';
        for (int i = 0; i < picture.decimals; ++i)
            out += digitAt(d.scale + i);
    }
    return out;
}

}  // namespace

std::string Normalization::NormalizeScore(float Score, const std::string& format) {
    // Thresholds and quotients stay in single precision: 1e12f is really
    // 999 999 995 904, and the boundary must fall where the float puts it.
    constexpr float kThousand = 1e3f;
    constexpr float kMillion = 1e6f;
    constexpr float kBillion = 1e9f;
    constexpr float kTrillion = 1e12f;
    if (Score >= kTrillion) return Write(Score / kTrillion, format) + "T";
    if (Score >= kBillion) return Write(Score / kBillion, format) + "B";
    if (Score >= kMillion) return Write(Score / kMillion, format) + "M";
    if (Score >= kThousand) return Write(Score / kThousand, format) + "K";
    return Write(Score, "0");
}

}  // namespace engine
