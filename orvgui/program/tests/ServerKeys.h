// Keys typed into another process through the X server's test extension, as a hand on the keyboard
// types them: a held modifier is held in the server's own key state too. (A modifier sent into the
// system lives only in Wine's key state, which a late crossing or focus event resets from the
// server's, where it was up: F4 then came alone and the program did not close.)
#pragma once

#include "orv/XInput.h"

namespace orvtest {

// Keysyms of the keys the program tests type.
const unsigned long kKeyAltL = 0xFFE9, kKeyShiftL = 0xFFE1, kKeyF4 = 0xFFC1, kKeyF10 = 0xFFC7, kKeySpace = 0x20;

// A key pressed and released while the modifier is held down.
inline bool chordByServer(unsigned long modifier, unsigned long key)
{
    XInput& x = XInput::Get();
    return x.Key(modifier, true) && x.Key(key, true) && x.Key(key, false) && x.Key(modifier, false);
}

inline bool altF4ByServer()
{
    return chordByServer(kKeyAltL, kKeyF4);
}

}  // namespace orvtest
