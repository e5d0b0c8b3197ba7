#pragma once

#include "engine/io/JsonFields.h"

namespace Kelvo::Content {

// Content faults are the engine's content errors: the message names the file and the key.
using ContentError = Engine::ContentError;

} // namespace Kelvo::Content
