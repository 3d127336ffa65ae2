#pragma once
// The order of top-level windows on the X display the program draws on, as the display itself
// keeps it (Wine keeps its own order beside it, which WindowFromPoint reads: the two can differ).
#include <windows.h>
#include <string>

namespace orvtest {

// Whether hUpper's window lies above hLower's on the display (both top-level windows of this
// program, on one X parent). Otherwise *pWhy, when given, says what lies where.
bool DisplayStacksAbove(HWND hUpper, HWND hLower, std::string* pWhy = nullptr);

// Lets the display do what Wine asked of it and Wine take in what the display reported back
// (which may change Wine's order of the windows): Wine's queued requests sent, a round trip to
// the display, then Wine's events and the thread's messages handled.
void SettleDisplay();

}  // namespace orvtest
