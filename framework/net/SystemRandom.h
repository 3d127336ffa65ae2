// Bytes from the system's cryptographic random source, for values a stranger must not be able to
// guess (the identifier of a DNS query, which is all that ties an answer to its question).
#pragma once

#include <stddef.h>

class SystemRandom {
public:
    // Fills buffer with size random bytes. False when the source failed; the buffer is then not
    // to be used, since nothing weaker takes its place.
    static bool fill(void* buffer, size_t size);
};
