// Window and menu handles with bit 31 set, as a long-running program gets them: under Wine a
// handle is a slot plus a generation, and once a slot has been reused 32,768 times its handles
// have bit 31 set. Wine then hands the same window back sign-extended (CreateWindowEx,
// GetAncestor, GetFocus) or zero-extended (GetParent, GetTopWindow). The slot stays worn for
// every later window of the wineserver: a test that wears slots runs in a program of its own.
#pragma once
#include <windows.h>

namespace orvtest {

// Whether a handle has bit 31 set.
bool highBit(HANDLE h);
inline bool highBit(HWND h) { return highBit((HANDLE)h); }
inline HWND signExtended(HWND h) { return (HWND)(INT_PTR)(LONG)(ULONG_PTR)h; }
inline HWND zeroExtended(HWND h) { return (HWND)(ULONG_PTR)(DWORD)(ULONG_PTR)h; }

// Wears out the handle slots at the head of the free list until their next handles have bit 31
// set, then frees them, so the next user objects made take them (a window's creation may make
// a hook or another object first: wear more than one). A menu is the cheapest user object to
// make and free (some 2 s for the 32,767 rounds a fresh slot needs); a window takes minutes.
// False when the slots did not wear out (at most 16 slots).
bool wearOutNextHandleSlots(int nSlots);

}  // namespace orvtest
