// Handles with bit 31 set (see WornHandles.h).
#include <orv/WornHandles.h>
#include <cstdio>

namespace orvtest {

bool highBit(HANDLE h)
{
    return ((ULONG_PTR)h & 0x80000000u) != 0;
}

bool wearOutNextHandleSlots(int nSlots)
{
    if (nSlots < 1 || nSlots > 16)
        return false;
    // One slot at a time: a freed slot is the next one taken, so a menu made and destroyed over
    // and over wears that slot alone; a slot worn already is kept at once. (Slots worn together
    // in rounds never all reach bit 31 at the same time when one of them was half worn before:
    // the generation runs out of bit 31 again after another 32,768 uses.)
    const DWORD dwStart = ::GetTickCount();
    HMENU held[16];
    int nHeld = 0, nMade = 0;
    bool bOk = true;
    while (nHeld < nSlots && bOk) {
        HMENU hMenu = ::CreateMenu();
        bOk = hMenu != NULL && ++nMade < 0x10000 * nSlots;
        if (hMenu == NULL)
            break;
        if (highBit((HANDLE)hMenu))
            held[nHeld++] = hMenu;
        else
            ::DestroyMenu(hMenu);
    }
    while (nHeld > 0)
        ::DestroyMenu(held[--nHeld]);   // the last one freed is the first one taken again
    if (bOk)
        printf("%d handle slots worn out after %d menus in %lu ms\n", nSlots, nMade,
               (unsigned long)(::GetTickCount() - dwStart));
    return bOk;
}

}  // namespace orvtest
