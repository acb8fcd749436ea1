#include "platform/Ripplog.h"

#include <array>

namespace Ripplog {
namespace {

struct Ring {
  std::array<Record, 64> records;
  std::size_t written = 0;
};

Ring& ring() {
  static Ring instance;
  return instance;
}

}  // namespace

void Record::print(std::FILE* stream) const {
  std::fprintf(stream, "[%9.3f] %s %d: %s\n", time, unit, level, Zun::singleLine(text).c_str());
}

Record& nextRecord() {
  auto& [records, written] = ring();
  return records[written++ % records.size()];
}

void dump(std::FILE* stream) {
  const auto& [records, written] = ring();
  for (std::size_t age = 0; age < records.size(); ++age) {
    const Record& record = records[(written + age) % records.size()];
    if (record.unit) record.print(stream);
  }
}

}  // namespace Ripplog
