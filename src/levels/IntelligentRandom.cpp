/*
 * Draws from ranges, weighted outcomes and value lists, all through the platform's random
 * generator. Unusable arguments end in std::invalid_argument rather than a made-up result.
 */
#include "levels/IntelligentRandom.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Random.h"

namespace engine::random {

using platform::Random;

int RandomFieldInfo::GetRandomValue() const { return Random::Range(min, max); }

int IntelligentRandom::GetRandomWithField(const std::vector<RandomFieldInfo>& fieldInfos) {
    if (fieldInfos.empty()) throw std::invalid_argument("There is no range to choose from.");
    const int index = Random::Range(0, static_cast<int>(fieldInfos.size()));
    return fieldInfos[index].GetRandomValue();
}

int IntelligentRandom::CustomRandom(const std::vector<DataRandom>& dataRandoms) {
    const int r = Random::Range(0, 100);
    float sum = 0;
    for (const DataRandom& d : dataRandoms) {
        // The running sum gives each outcome its own slice of the draw: with percents 30 and 70, r
        // = 29 picks the first and r = 30 the second. With 30 and 60, a draw of 90 or more falls
        // through to the throw.
        if (sum <= r && r < sum + d.percent) return d.value;
        sum += d.percent;
    }
    throw std::invalid_argument("The data random is not right, please give total 100 right percents");
}

std::vector<int> IntelligentRandom::GetRandomsNotRepeated(const std::vector<int>& values, int numbersNeeds) {
    if (numbersNeeds < 0 || numbersNeeds > static_cast<int>(values.size()))
        throw std::invalid_argument("numbersNeeds must not exceed the number of values");
    std::vector<int> pool = values;
    std::vector<int> result;
    result.reserve(numbersNeeds);
    for (int i = 0; i < numbersNeeds; ++i) {
        const int pos = Random::Range(0, static_cast<int>(pool.size()));
        const int value = pool[pos];
        result.push_back(value);
        // Removes the first equal value, which may sit at another position than pos; equal values
        // are interchangeable, so one listed twice can still be returned twice.
        pool.erase(std::find(pool.begin(), pool.end(), value));
    }
    return result;
}

float IntelligentRandom::RandomParabola(float value) { return (Random::value() - 0.5f) * 2 * value; }

}  // namespace engine::random
