#pragma once
// Small random helpers over the engine's shared generator.

#include <vector>

namespace engine::random {

// An integer range, min inclusive, max exclusive.
struct RandomFieldInfo {
    int min = 0;
    int max = 0;
    RandomFieldInfo() = default;
    RandomFieldInfo(int min_, int max_) : min(min_), max(max_) {}
    int GetRandomValue() const;
};

// One weighted outcome.
struct DataRandom {
    int value = 0;
    float percent = 0;
    DataRandom() = default;
    DataRandom(int value_, float percent_) : value(value_), percent(percent_) {}
};

class IntelligentRandom {
public:
    // Picks one range, each equally likely whatever its size, then a value in it.
    static int GetRandomWithField(const std::vector<RandomFieldInfo>& fieldInfos);
    // Weighted choice by percents over a draw of 0..99; throws
    // std::invalid_argument when the percents do not cover the draw.
    static int CustomRandom(const std::vector<DataRandom>& dataRandoms);
    // numbersNeeds distinct positions of `values` (numbersNeeds <= values.size()).
    static std::vector<int> GetRandomsNotRepeated(const std::vector<int>& values, int numbersNeeds);
    // Uniform in [-value, value].
    static float RandomParabola(float value);
};

}  // namespace engine::random
