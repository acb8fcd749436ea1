#pragma once

#include <ostream>

#include "platform/Zun.h"

namespace Host {

using Dovel::Ptr;
using Dovel::String;

/// Prints events, each as one line behind the time.
class Console {
 public:
  explicit Console(std::ostream& stream) : stream_(stream) {}

  template <class... Values>
  void print(const Values&... values) {
    // Flushed, so that nothing is lost when the agent aborts.
    stream_ << Zun::_fmt("[%9.3f] ", Zun::System::currentTime())
            << Zun::singleLine(Zun::text(values...)) << std::endl;
  }

 private:
  std::ostream& stream_;
};

}  // namespace Host
