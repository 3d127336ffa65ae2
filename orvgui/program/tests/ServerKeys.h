// Keys typed into another process through the X server's test extension, as a hand on the keyboard
// types them: a held modifier is held in the server's own key state too. (A modifier sent into the
// system lives only in Wine's key state, which a late crossing or focus event resets from the
// server's, where it was up: F4 then came alone and the program did not close.)
#pragma once

#include "orv/XInput.h"

namespace orvtest {

inline bool altF4ByServer()
{
    const unsigned long kAltL = 0xFFE9, kF4 = 0xFFC1;   // keysyms Alt_L, F4
    XInput& x = XInput::Get();
    return x.Key(kAltL, true) && x.Key(kF4, true) && x.Key(kF4, false) && x.Key(kAltL, false);
}

}  // namespace orvtest
