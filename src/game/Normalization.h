#pragma once
// Short display of large numbers (coin counters): 1 500 000 becomes "1.50M".

#include <string>

namespace engine {

class Normalization {
  public:
    Normalization() = delete;

    // From 1000 up, Score is divided down to thousands (K), millions (M),
    // billions (B) or trillions (T) and written with `format`, a digit picture
    // such as "0.00": each '0' before the '.' is an integer digit always
    // written, each '0' after it a decimal. An empty picture writes the
    // shortest exact form. Below 1000 (negatives included) Score is written as
    // a whole number and `format` is not used. Rounding is half away from zero.
    static std::string NormalizeScore(float Score, const std::string& format);
};

}  // namespace engine
