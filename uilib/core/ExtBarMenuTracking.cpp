/*
 * Passes the request to the installed tool bars, or clears the flag itself when there are none.
 */
#include "ExtBarMenuTracking.h"

bool ExtBarMenuTracking::g_bMenuTracking = false;
IExtBarMenuTracking* ExtBarMenuTracking::g_pToolBars = nullptr;

void ExtBarMenuTracking::CancelAllBarsTracking() {
    if (g_pToolBars != nullptr)
        g_pToolBars->CancelAllBarsTracking();
    else
        g_bMenuTracking = false;
}
