/*
 * Takes one turn off angles from 180 up: 270 becomes -90.
 */
#include "game/Maths.h"

namespace engine {

float Maths::ResetAngle(float angle) {
    return angle >= 180.0f ? angle - 360.0f : angle;
}

}  // namespace engine
