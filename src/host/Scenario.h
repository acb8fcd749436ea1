#pragma once

#include <istream>

#include "host/Supervisor.h"

namespace Host {

/// Plays the steps one by one. The first bad one throws `Zun::Error` as "NAME:LINE: reason".
void playScenario(Supervisor& supervisor, std::istream& source, const String& name);

}  // namespace Host
