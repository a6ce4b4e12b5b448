#pragma once
// Tag strings that colliders carry; "Player" is the one code compares.

#include <string_view>

struct Tags {
    static constexpr std::string_view _Balls = "Balls";
    static constexpr std::string_view _Walls = "Walls";
    static constexpr std::string_view _Finish = "Finish";
    static constexpr std::string_view _Start = "Start";
    static constexpr std::string_view _Coins = "Coins";
    static constexpr std::string_view _Player = "Player";
};
