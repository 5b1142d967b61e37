#ifndef LINETIMING_H
#define LINETIMING_H

#include <cstddef>

// Time-outs of the timed writes and fixed-count reads, from the time of one
// character on the line (data bits plus three framing bits, as the clock
// protocol has always counted them) in single precision.
namespace LineTiming
{
float CharacterSeconds(int dataBits, int stopBits, int baudRate);

// length characters, at least 10 ms.
int WriteTimeoutMs(int dataBits, int stopBits, int baudRate, std::size_t length);

// count characters, at least 25 ms.
int FixedReadTimeoutMs(int dataBits, int stopBits, int baudRate, std::size_t count);
}

#endif
