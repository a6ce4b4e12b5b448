#include "game/Tags.h"
