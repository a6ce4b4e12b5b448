/*
 * Hooks GameFeedback::Reset, which clears the moment listeners, into the static reset.
 */
#include "game/GameFeedback.h"

#include "platform/core/StaticState.h"

static platform::StaticReset s_reset{&GameFeedback::Reset};
