/*
 * Derives the time-outs from one character's time, scaled by a count, rounded to whole
 * milliseconds and raised to a floor.
 */
#include "LineTiming.h"

float LineTiming::CharacterSeconds(int dataBits, int stopBits, int baudRate)
{
    if (baudRate <= 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(dataBits + 1 + 1 + stopBits) / baudRate);
}

int LineTiming::WriteTimeoutMs(int dataBits, int stopBits, int baudRate, std::size_t length)
{
    float character = CharacterSeconds(dataBits, stopBits, baudRate);
    // With 8 data bits and 1 stop bit at 9600 baud a character counts 11 bits (1.146 ms), so 5
    // characters give 5.73 ms, rounded to 6, then raised to 10.
    int timeout = static_cast<int>(character * static_cast<float>(length) * 1000 + 0.5);
    return timeout < 10 ? 10 : timeout;
}

int LineTiming::FixedReadTimeoutMs(int dataBits, int stopBits, int baudRate, std::size_t count)
{
    float character = CharacterSeconds(dataBits, stopBits, baudRate);
    int timeout = static_cast<int>(static_cast<float>(count) * character * 1000 + 0.5);
    return timeout < 25 ? 25 : timeout;
}
