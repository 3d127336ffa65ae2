/*
 * Keeps a table of named command profiles and a second table that binds window handles to them,
 * and passes command and icon requests to the profile asked for. Both tables point at the same
 * profile objects, so a profile that is deleted must leave both under the one lock. Requests by
 * name run through WithProfile, which locks, looks the name up and calls a small lambda. System
 * changes enter through the global holder, which filters them by window before the manager hands
 * them to the profiles. A profile must exist before a window can be bound to it.
 */
#include "CExtCmdManager.h"
#include "CExtCmdIcon.h"
#include "CExtCmdItem.h"
#include "CExtPaintManagerHolder.h"

// Initialised from a constant, so it is set before the constructor of g_CmdManager builds the
// manager, which reads it.
LPCTSTR CExtCmdManager::s_szDefaultProfile = "default";

CExtCmdManagerHolder g_CmdManager;

DWORD GetUILibraryVersionDWORD(bool bShort)
{
    static const DWORD dwVersion = []() -> DWORD {
        // The first two bytes also decide whether saved usage data loads:
        // CExtCmdProfile::Serialize refuses a record whose short version differs. Changing the 7
        // or the 1 keeps old records readable; changing either 2 makes them fail to load.
        const BYTE bytes[4] = {2, 2, 7, 1};
        return ((DWORD)bytes[0] << 24) | ((DWORD)bytes[1] << 16) | ((DWORD)bytes[2] << 8) | bytes[3];
    }();  // a function-local static is set once, thread-safely
    return bShort ? (dwVersion >> 16) : dwVersion;
}

void GetUILibraryVersionString(CString& strOut, TCHAR chSeparator)
{
    const DWORD v = GetUILibraryVersionDWORD(false);
    strOut.Format("%d%c%d%c%d%c%d", (int)((v >> 24) & 0xFF), chSeparator, (int)((v >> 16) & 0xFF), chSeparator,
                  (int)((v >> 8) & 0xFF), chSeparator, (int)(v & 0xFF));
}

CExtCmdManagerHolder::CExtCmdManagerHolder() : m_pManager(new CExtCmdManager) {}

CExtCmdManagerHolder::~CExtCmdManagerHolder()
{
    // No delete here: the manager's profiles destroy their icons (Win32), which must not be
    // called from a static destructor at a program's exit; Terminate frees it. Late system
    // messages can reach the forwarders after this; they must find no manager. The store goes
    // through a volatile name so that it is not dropped as a store into an object whose life
    // ends here.
    *static_cast<CExtCmdManager* volatile*>(&m_pManager) = NULL;
}

void CExtCmdManagerHolder::Terminate()
{
    // The member is cleared before the delete, so a system message handled while the profiles are
    // being destroyed finds no manager. A second call deletes NULL, which does nothing.
    CExtCmdManager* pManager = m_pManager;
    m_pManager = NULL;
    delete pManager;
}

void CExtCmdManagerHolder::OnSysColorChange(CWnd* pWnd)
{
    // Several windows can receive the same system change; without the filter each of them would
    // start its own pass over the profiles. The pointer test comes first because messages can
    // still arrive after Terminate.
    if (m_pManager != NULL && CExtPaintManagerHolder::IsDesignatedForwarder(pWnd))
        m_pManager->OnSysColorChange();
}

void CExtCmdManagerHolder::OnSettingChange(CWnd* pWnd, UINT uFlags, LPCTSTR lpszSection)
{
    if (m_pManager != NULL && CExtPaintManagerHolder::IsDesignatedForwarder(pWnd))
        m_pManager->OnSettingChange(uFlags, lpszSection);
}

void CExtCmdManagerHolder::OnDisplayChange(CWnd* pWnd, int nDepthBPP, int cx, int cy)
{
    if (m_pManager != NULL && CExtPaintManagerHolder::IsDesignatedForwarder(pWnd))
        m_pManager->OnDisplayChange(nDepthBPP, cx, cy);
}

void CExtCmdManagerHolder::OnThemeChanged(CWnd* pWnd, WPARAM wParam, LPARAM lParam)
{
    if (m_pManager != NULL && CExtPaintManagerHolder::IsDesignatedForwarder(pWnd))
        m_pManager->OnThemeChanged(wParam, lParam);
}

CExtCmdManager::CExtCmdManager()
{
    // MFC allows the table size to be set only while the map is empty, so this comes before the
    // first binding.
    m_wndProfiles.InitHashTable(17);
    // Made up front so that a NULL profile name works without a call to ProfileSetup.
    // RemoveAllProfiles deletes this profile too and does not make it again; ProfileSetup with no
    // arguments does.
    m_profiles.SetAt(s_szDefaultProfile, new CExtCmdProfile(s_szDefaultProfile));
}

CExtCmdManager::~CExtCmdManager() { RemoveAllProfiles(); }

void CExtCmdManager::RemoveAllProfiles()
{
    // The lock covers both tables, so no other thread can look up a window whose profile has just
    // been deleted. Pointers handed out earlier by GetProfile, GetCommand or GetCommandIcon are
    // dead after this.
    CSingleLockGuard guard(m_cs);
    POSITION pos = m_profiles.GetStartPosition();
    while (pos != NULL) {
        CString name;
        void* p;
        m_profiles.GetNextAssoc(pos, name, p);
        delete (CExtCmdProfile*)p;
    }
    m_profiles.RemoveAll();
    m_wndProfiles.RemoveAll();
}

CExtCmdProfile* CExtCmdManager::LookupProfile(LPCTSTR lpszProfileName)
{
    void* p = NULL;
    // Just NULL stands for the default here. An empty string is looked up as it is, while
    // ProfileSetup stores an empty name as "default".
    if (!m_profiles.Lookup(lpszProfileName != NULL ? lpszProfileName : s_szDefaultProfile, p))
        return NULL;
    return (CExtCmdProfile*)p;
}

// Expands to a whole function body: it declares the guard and the position, so it fits once in a
// scope. The lock is held during the calls, but it is re-entrant and does not stop the called code
// on the same thread from removing profiles. That must not happen, because pos already points at
// the next entry.
#define ORV_FOR_EACH_PROFILE(call)                                                                             \
    CSingleLockGuard guard(m_cs);                                                                            \
    POSITION pos = m_profiles.GetStartPosition();                                                            \
    while (pos != NULL) {                                                                                    \
        CString name;                                                                                        \
        void* p;                                                                                             \
        m_profiles.GetNextAssoc(pos, name, p);                                                               \
        ((CExtCmdProfile*)p)->call;                                                                          \
    }

void CExtCmdManager::OnSysColorChange() { ORV_FOR_EACH_PROFILE(OnSysColorChange()) }
void CExtCmdManager::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    ORV_FOR_EACH_PROFILE(OnSettingChange(uFlags, lpszSection))
}
void CExtCmdManager::OnDisplayChange(int nDepthBPP, int cx, int cy)
{
    ORV_FOR_EACH_PROFILE(OnDisplayChange(nDepthBPP, cx, cy))
}
void CExtCmdManager::OnThemeChanged(WPARAM wParam, LPARAM lParam)
{
    ORV_FOR_EACH_PROFILE(OnThemeChanged(wParam, lParam))
}
#undef ORV_FOR_EACH_PROFILE

// True does not tell whether pProfile was taken: if the name exists, the given object is ignored
// and the result is the same. A caller that must know who owns it can compare GetProfile(name)
// with its pointer. Once stored, the object is deleted by the manager.
bool CExtCmdManager::ProfileSetup(LPCTSTR lpszProfileName, HWND hWnd, CExtCmdProfile* pProfile)
{
    // a copy: the caller's text may be a profile's own name, which a rename below changes
    const CString strName(lpszProfileName != NULL && *lpszProfileName != '\0' ? lpszProfileName
                                                                              : s_szDefaultProfile);
    {
        // The inner scope makes lookup, check and insertion one step, so two threads asking for
        // the same new name cannot both store a profile.
        CSingleLockGuard guard(m_cs);
        if (LookupProfile(strName) == NULL) {
            if (pProfile == NULL) {
                pProfile = new CExtCmdProfile(strName);
            } else {
                // Held under another name already: a second entry would delete it twice.
                if (HoldsProfile(pProfile))
                    return false;
                // The map's name and the profile's own must agree: windows report the profile's
                // name (ProfileNameFromWnd), and callers look it up by that.
                pProfile->m_sName = strName;
            }
            m_profiles.SetAt(strName, pProfile);
        }
    }
    // The lock has been released by now. ProfileWndAdd takes it again and looks the name up
    // afresh, so it returns false if another thread removed the profile in between.
    return hWnd != NULL ? ProfileWndAdd(strName, hWnd) : true;
}

bool CExtCmdManager::HoldsProfile(const CExtCmdProfile* pProfile)
{
    POSITION pos = m_profiles.GetStartPosition();
    while (pos != NULL) {
        CString name;
        void* p;
        m_profiles.GetNextAssoc(pos, name, p);
        // Compares addresses, because the question is whether this very object is stored, under
        // whatever name.
        if (p == pProfile)
            return true;
    }
    return false;
}

bool CExtCmdManager::ProfileWndAdd(LPCTSTR lpszProfileName, HWND hWnd)
{
    if (hWnd == NULL)
        return false;
    CSingleLockGuard guard(m_cs);
    CExtCmdProfile* pProfile = LookupProfile(lpszProfileName);
    if (pProfile == NULL)
        return false;
    CExtCmdProfile* pBound = NULL;
    // The first binding stays: a window already bound to "A" and now added to "B" remains with
    // "A", and the result is still true. To move a window, call ProfileWndRemove first.
    if (!m_wndProfiles.Lookup(hWnd, pBound))
        m_wndProfiles[hWnd] = pProfile;
    return true;
}

// Returns whether the window was bound; the profile's fate is reported through
// pbProfileWasRemoved. With windows 1 and 2 on one profile and bRemoveProfileIfLastHWND set,
// removing 1 keeps the profile, and removing 2 then deletes it. The default profile is no
// exception.
bool CExtCmdManager::ProfileWndRemove(HWND hWnd, bool bRemoveProfileIfLastHWND, bool* pbProfileWasRemoved)
{
    if (pbProfileWasRemoved != NULL)
        *pbProfileWasRemoved = false;
    if (hWnd == NULL)
        return false;
    CSingleLockGuard guard(m_cs);
    CExtCmdProfile* pProfile = NULL;
    if (!m_wndProfiles.Lookup(hWnd, pProfile))
        return false;
    // The binding goes first, so the walk below meets other windows only; otherwise this window
    // would count as a remaining user and the profile would stay.
    m_wndProfiles.RemoveKey(hWnd);
    if (!bRemoveProfileIfLastHWND)
        return true;
    POSITION pos = m_wndProfiles.GetStartPosition();
    while (pos != NULL) {
        HWND h;
        CExtCmdProfile* p;
        m_wndProfiles.GetNextAssoc(pos, h, p);
        if (p == pProfile)
            return true;
    }
    // the profile is stored under its own name; find the entry by object to be safe
    pos = m_profiles.GetStartPosition();
    while (pos != NULL) {
        CString name;
        void* p;
        m_profiles.GetNextAssoc(pos, name, p);
        if (p == pProfile) {
            m_profiles.RemoveKey(name);
            // The walk ends here, since the position may no longer be valid once the map has
            // changed.
            break;
        }
    }
    delete pProfile;
    if (pbProfileWasRemoved != NULL)
        *pbProfileWasRemoved = true;
    return true;
}

CExtCmdProfile* CExtCmdManager::GetProfile(LPCTSTR lpszProfileName)
{
    CSingleLockGuard guard(m_cs);
    // The lock ends with this return, so the pointer stays good only while nobody removes the
    // profile. Work that must exclude other threads belongs in WithProfile.
    return LookupProfile(lpszProfileName);
}

CExtCmdManager::ProfileName CExtCmdManager::ProfileNameFromWnd(HWND hWnd)
{
    if (hWnd == NULL)
        return ProfileName();
    CSingleLockGuard guard(m_cs);
    // The window itself is tried first, so its own binding wins over an ancestor's. For a popup
    // window GetParent gives the owner, so a popup can find the profile of the frame that owns it.
    for (HWND h = hWnd; h != NULL; h = ::GetParent(h)) {
        CExtCmdProfile* p = NULL;
        if (m_wndProfiles.Lookup(h, p))
            return ProfileName(p->m_sName);   // copied under the lock
    }
    return ProfileName();
}

void CExtCmdManager::ClearProfile(LPCTSTR lpszProfileName)
{
    // The commands and icons go, but the profile and its window bindings stay. The int result is a
    // dummy, as WithProfile has to return something.
    WithProfile<int>(lpszProfileName, 0, [](CExtCmdProfile* p) {
        p->Clear();
        return 0;
    });
}

bool CExtCmdManager::SetCommand(LPCTSTR lpszProfileName, const CExtCmdItem* pCmd, bool bReplace, bool* pbWasAddedNew)
{
    // Set here as well as in the profile, because with an unknown profile name the lambda does not
    // run and the flag would be left unset.
    if (pbWasAddedNew != NULL)
        *pbWasAddedNew = false;
    return WithProfile<bool>(lpszProfileName, false,
                             [&](CExtCmdProfile* p) { return p->SetCommand(pCmd, bReplace, pbWasAddedNew); });
}

bool CExtCmdManager::RemoveCommand(LPCTSTR lpszProfileName, UINT nCmdID, bool* pbWasRemoved)
{
    if (pbWasRemoved != NULL)
        *pbWasRemoved = false;
    return WithProfile<bool>(lpszProfileName, false,
                             [&](CExtCmdProfile* p) { return p->RemoveCommand(nCmdID, pbWasRemoved); });
}

bool CExtCmdManager::RemoveCommandsByFlags(LPCTSTR lpszProfileName, DWORD dwMask, bool bExact)
{
    return WithProfile<bool>(lpszProfileName, false, [&](CExtCmdProfile* p) {
        p->RemoveCommandsByFlags(dwMask, bExact);
        // True means that the profile was found, even when no command matched.
        return true;
    });
}

CExtCmdItem* CExtCmdManager::AllocCommand(LPCTSTR lpszProfileName, UINT nCmdID)
{
    // The result type is written out because NULL alone would not make the template deduce a
    // pointer. The item returned belongs to the profile and is used outside the lock.
    return WithProfile<CExtCmdItem*>(lpszProfileName, NULL, [&](CExtCmdProfile* p) { return p->AllocCommand(nCmdID); });
}

CExtCmdItem* CExtCmdManager::GetCommand(LPCTSTR lpszProfileName, UINT nCmdID)
{
    return WithProfile<CExtCmdItem*>(lpszProfileName, NULL, [&](CExtCmdProfile* p) { return p->GetCommand(nCmdID); });
}

bool CExtCmdManager::SetCommandIcon(LPCTSTR lpszProfileName, UINT nCmdID, HICON hIcon, bool bCopyIcon)
{
    return WithProfile<bool>(lpszProfileName, false, [&](CExtCmdProfile* p) {
        if (hIcon == NULL)
            return p->SetCommandIcon(nCmdID, NULL, false);
        CExtCmdIcon icon(hIcon, bCopyIcon);
        // The icon object is a local, so ownership must not pass: the profile stores a copy, and
        // with true it would end up deleting an object on the stack.
        return p->SetCommandIcon(nCmdID, &icon, false);
    });
}

CExtCmdIcon* CExtCmdManager::GetCommandIcon(LPCTSTR lpszProfileName, UINT nCmdID)
{
    return WithProfile<CExtCmdIcon*>(lpszProfileName, NULL,
                                     [&](CExtCmdProfile* p) { return p->GetCommandIcon(nCmdID); });
}

bool CExtCmdManager::UpdateFromMenu(LPCTSTR lpszProfileName, HMENU hMenu, bool bReplace, bool bRecurse,
                                    bool bLoadTexts)
{
    return WithProfile<bool>(lpszProfileName, false, [&](CExtCmdProfile* p) {
        return p->UpdateFromMenu(hMenu, bReplace, bRecurse, bLoadTexts);
    });
}

bool CExtCmdManager::UpdateFromMenuResource(LPCTSTR lpszProfileName, UINT nMenuResourceID, bool bReplace,
                                            bool bLoadTexts)
{
    return WithProfile<bool>(lpszProfileName, false, [&](CExtCmdProfile* p) {
        return p->UpdateFromMenuResource(nMenuResourceID, bReplace, bLoadTexts);
    });
}

bool CExtCmdManager::UpdateFromToolBarResource(LPCTSTR lpszProfileName, UINT nToolBarResourceID, UINT** ppIDs,
                                               INT* pnCount, bool bReplace, bool bLoadTexts, COLORREF clrTransparent)
{
    return WithProfile<bool>(lpszProfileName, false, [&](CExtCmdProfile* p) {
        return p->UpdateFromToolBarResource(nToolBarResourceID, ppIDs, pnCount, bReplace, bLoadTexts,
                                            clrTransparent);
    });
}
