// Whether a write command carries only values the clock's settings can
// hold, judged from the clock's side of the protocol: each argument against
// the range of the setting it sets (the local offset as hours -12..12 and
// minutes 0..45 of a floored division, the out-of-lock value as -1, 0 or a
// delay of 1..99 minutes). Queries are not write commands.
#ifndef WRITERANGES_H
#define WRITERANGES_H

#include <string>

// Empty when every argument is in range; otherwise what is out of range.
std::string WriteOutOfRange(const std::string& command);

#endif
