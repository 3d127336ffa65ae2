#include "SystemRandom.h"

#include <windows.h>
#include <bcrypt.h>

// BCryptGenRandom with the system's preferred generator: no algorithm handle to open or keep, and
// under Wine it is served by the kernel's generator without a wineserver round trip, so a query
// does not wait on a server that stands still.
bool SystemRandom::fill(void* buffer, size_t size)
{
    unsigned char* at = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ULONG piece = size > 0x10000 ? 0x10000 : static_cast<ULONG>(size);
        if (BCryptGenRandom(nullptr, at, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
            return false;
        at += piece;
        size -= piece;
    }
    return true;
}
