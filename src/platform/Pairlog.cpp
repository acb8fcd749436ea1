#include "platform/Pairlog.h"

#include <cstdlib>

void Zun::assertionFailed(TraceHandle handle, const char* file, int line, const char* text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s:%d: fatal assertion: %s\nLatest traces:\n", handle.unit, file, line,
               text);
  Ripplog::dump(stderr);
  std::abort();
}

void Pairlog::trace(Zun::TraceHandle handle, int level, BackEnds backEnds,
                    std::initializer_list<Piece> pieces) {
  Ripplog::Record unrecorded;
  Ripplog::Record& record = goesToRing(level, backEnds) ? Ripplog::nextRecord() : unrecorded;
  record.time = Zun::System::currentTime();
  record.unit = handle.unit;
  record.level = level;
  record.text.clear();
  for (const Piece& piece : pieces) piece.appendTo(record.text);
  if (level <= Zun::TraceHelper::maxLevel) record.print(stderr);
}
