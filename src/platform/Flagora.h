// Feature toggles.
#pragma once

#include "platform/Dovel.h"

namespace Flagora {

/// The toggle's value in `toggles/FILE` of the state directory, an object of names to booleans.
/// Whatever is missing or unreadable leaves the default. Reads the file on every call.
bool getToggleState(const Dovel::String& name, const Dovel::String& file, bool defaultState);

}  // namespace Flagora
