// Whether a tool bar has the popup menu of one of its buttons open, and the end of that tracking
// across every bar. The tool bars (uilib_toolbars) own the tracking: they set the flag while a
// button's menu is dropped and end it on every bar. The popup menus (uilib_menus) and the control
// bars (uilib_bars), both below the tool bars, read the flag here and ask for the end through the
// tool bars' IExtBarMenuTracking, which the tool-bar library installs when a program links it,
// so neither names a tool-bar class.
#pragma once

class IExtBarMenuTracking {
public:
    // Ends the menu tracking of every tool bar (the flag goes false).
    virtual void CancelAllBarsTracking() = 0;

protected:
    ~IExtBarMenuTracking() = default;
};

class ExtBarMenuTracking {
public:
    // True while a tool bar's button has its popup menu dropped.
    static bool g_bMenuTracking;
    // The tool bars; NULL in a program without them.
    static IExtBarMenuTracking* g_pToolBars;

    // Ends the tool bars' tracking; without tool bars only the flag is cleared.
    static void CancelAllBarsTracking();
};
