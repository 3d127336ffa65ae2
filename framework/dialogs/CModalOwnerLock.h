// The windows a modal run keeps disabled: its owner and the first window of the owner's chain of
// owners (the main window under a dialog opened from a dialog). Each is disabled only when it was
// enabled, and enabled again by Release (or at the end of the lock's scope), the owner first.
#pragma once

#include <windows.h>

class CModalOwnerLock {
public:
    CModalOwnerLock(HWND hWndOwner, HWND hWndTop);
    ~CModalOwnerLock() { Release(); }
    CModalOwnerLock(const CModalOwnerLock&) = delete;
    CModalOwnerLock& operator=(const CModalOwnerLock&) = delete;

    void Release();

private:
    HWND m_hWndOwner;   // NULL when the lock did not disable it
    HWND m_hWndTop;
};
