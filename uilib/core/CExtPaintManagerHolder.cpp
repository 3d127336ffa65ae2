// The painter holder: OS flags, visual-style and msimg32 bindings, installing painters.
#include "CExtPaintManagerHolder.h"
#include "CExtPaintManagerXP.h"
#include "ExtBarPaintQuery.h"
#include "ExtDockBarIds.h"
#include "ExtStatusBarPaintQuery.h"

// The one holder. It is made during static initialisation and installs the XP look at once.
CExtPaintManagerHolder g_PaintManager;

namespace {

// Visual-style entry points the holder calls itself (uxtheme.h is not C++-clean here, so the
// signatures are spelled out).
typedef BOOL(WINAPI* PFNISAPPTHEMED)();
// The theme handle is carried as a plain HANDLE, because its own type is declared in uxtheme.h;
// both are pointer-sized, so the calling convention still matches.
typedef HANDLE(WINAPI* PFNOPENTHEMEDATA)(HWND, LPCWSTR);
typedef HRESULT(WINAPI* PFNCLOSETHEMEDATA)(HANDLE);
typedef HRESULT(WINAPI* PFNGETTHEMECOLOR)(HANDLE, int, int, int, COLORREF*);
typedef HRESULT(WINAPI* PFNGETCURRENTTHEMENAME)(LPWSTR, int, LPWSTR, int, LPWSTR, int);

// A looked-up entry point as its real type (through the generic function type, which the
// compiler accepts for any function pointer).
template <class T>
T ProcAs(FARPROC p) {
    // T must repeat the real signature and WINAPI convention exactly: the casts switch off type
    // checking, and a mismatch would show up only when the pointer is called. A NULL p stays NULL,
    // so callers test the result.
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(p));
}

CString WideToAnsi(const WCHAR* pwsz) {
    // The buffer starts zeroed and the conversion may fill at most 519 of its 520 bytes, so the
    // last byte stays 0 and the text is terminated even when the conversion fails or stops short.
    char buf[MAX_PATH * 2] = "";
    ::WideCharToMultiByte(CP_ACP, 0, pwsz, -1, buf, (int)sizeof buf - 1, NULL, NULL);
    return CString(buf);
}

}  // namespace

// The position of a name here is its index in m_pfnUxTheme, so the list and UxThemeProcCount
// change together. With fewer than 48 names the tail would be null pointers, and the strcmp in
// UxProc would read through them.
const char* const CExtPaintManagerHolder::g_UxThemeProcNames[UxThemeProcCount] = {
    "OpenThemeData", "CloseThemeData", "DrawThemeBackground", "DrawThemeText",
    "GetThemeBackgroundContentRect", "GetThemeBackgroundExtent", "GetThemePartSize",
    "GetThemeTextExtent", "GetThemeTextMetrics", "GetThemeBackgroundRegion",
    "HitTestThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent", "GetThemeColor", "GetThemeMetric", "GetThemeString",
    "GetThemeBool", "GetThemeInt", "GetThemeEnumValue", "GetThemePosition", "GetThemeFont",
    "GetThemeRect", "GetThemeMargins", "GetThemeIntList", "GetThemePropertyOrigin",
    "SetWindowTheme", "GetThemeFilename", "GetThemeSysColor", "GetThemeSysColorBrush",
    "GetThemeSysBool", "GetThemeSysSize", "GetThemeSysFont", "GetThemeSysString",
    "GetThemeSysInt", "IsThemeActive", "IsAppThemed", "GetWindowTheme",
    "EnableThemeDialogTexture", "IsThemeDialogTextureEnabled", "GetThemeAppProperties",
    "SetThemeAppProperties", "GetCurrentThemeName", "GetThemeDocumentationProperty",
    "DrawThemeParentBackground", "EnableTheming", "DrawThemeBackgroundEx"};

// ---- the real system's answers -------------------------------------------------------------

BOOL CExtPaintManagerHolder::SystemAnswers::GetVersion(OSVERSIONINFOA& osvi) {
    // Windows caps what this call reports: a program whose manifest does not declare support for
    // newer systems is told 6.2 at most. InitOsVersion compares with >= for the later versions, so
    // such an answer still sets its "or later" flags.
    return ::GetVersionExA(&osvi);
}

HMODULE CExtPaintManagerHolder::SystemAnswers::BindUxThemeModule() {
    // A copy the process already has is used without adding a reference; LoadLibrary runs only
    // when there is none.
    HMODULE hModule = ::GetModuleHandleA("uxtheme.dll");
    return hModule != NULL ? hModule : ::LoadLibraryA("uxtheme.dll");
}

FARPROC CExtPaintManagerHolder::SystemAnswers::GetUxThemeProc(HMODULE hModule, LPCSTR lpszName) {
    return hModule != NULL ? ::GetProcAddress(hModule, lpszName) : NULL;
}

// Goes through the holder's table, so BindUxTheme must have filled it first. A missing entry point
// counts as not themed.
BOOL CExtPaintManagerHolder::SystemAnswers::IsAppThemed(CExtPaintManagerHolder& holder) {
    PFNISAPPTHEMED pfn = ProcAs<PFNISAPPTHEMED>(holder.UxProc("IsAppThemed"));
    return pfn != NULL && pfn();
}

// The two strings are written only on success; on FALSE the caller's values are untouched.
// BindUxTheme tests the result before it looks at them.
BOOL CExtPaintManagerHolder::SystemAnswers::GetCurrentThemeName(CExtPaintManagerHolder& holder,
                                                                CString& strFile,
                                                                CString& strColor) {
    PFNGETCURRENTTHEMENAME pfn = ProcAs<PFNGETCURRENTTHEMENAME>(holder.UxProc("GetCurrentThemeName"));
    if (pfn == NULL)
        return FALSE;
    WCHAR wszFile[MAX_PATH + 1] = {0};
    WCHAR wszColor[MAX_PATH + 1] = {0};
    // The size arguments count characters, and each buffer has one more than is announced, so the
    // text stays terminated. The third name is not wanted, hence NULL and 0.
    if (pfn(wszFile, MAX_PATH, wszColor, MAX_PATH, NULL, 0) != S_OK)
        return FALSE;
    strFile = WideToAnsi(wszFile);
    strColor = WideToAnsi(wszColor);
    return TRUE;
}

bool CExtPaintManagerHolder::SystemAnswers::GetTaskbandColors(CExtPaintManagerHolder& holder,
                                                              COLORREF* pColors) {
    PFNOPENTHEMEDATA pfnOpen = ProcAs<PFNOPENTHEMEDATA>(holder.UxProc("OpenThemeData"));
    PFNCLOSETHEMEDATA pfnClose = ProcAs<PFNCLOSETHEMEDATA>(holder.UxProc("CloseThemeData"));
    PFNGETTHEMECOLOR pfnColor = ProcAs<PFNGETTHEMECOLOR>(holder.UxProc("GetThemeColor"));
    // All three are needed before anything is opened: without the close function an opened theme
    // handle could not be given back.
    if (pfnOpen == NULL || pfnClose == NULL || pfnColor == NULL)
        return false;
    static const WCHAR wszTaskband[] = {'t', 'a', 's', 'k', 'b', 'a', 'n', 'd', 0};
    HANDLE hTheme = pfnOpen(::GetDesktopWindow(), wszTaskband);
    if (hTheme == NULL)
        return false;
    // TMT_EDGELIGHTCOLOR .. TMT_EDGEFILLCOLOR, TMT_FILLCOLORHINT, TMT_ACCENTCOLORHINT
    static const int props[TaskbandColorCount] = {3804, 3805, 3806, 3807, 3808, 3821, 3823};
    // The loop stops at the first colour that cannot be read and then falls through to the close,
    // so the handle is released on failure too. If the third read fails, pColors[0] and [1] are
    // already overwritten and the rest keep their old values; the colours therefore count only
    // when the result is true.
    bool bAll = true;
    for (int i = 0; i < TaskbandColorCount && bAll; i++)
        bAll = pfnColor(hTheme, 2, 0, props[i], &pColors[i]) == S_OK;
    pfnClose(hTheme);
    return bAll;
}

// ---- the holder ----------------------------------------------------------------------------

CExtPaintManagerHolder::CExtPaintManagerHolder()
    : m_strOsVer("Unknown"),
      m_nOsFlagsA(0),
      m_nOsFlagsB(0),
      m_hUxTheme(NULL),
      m_nUxThemeFlags(UxAllowed),
      m_eLunaScheme(LunaNone),
      m_hMsImg32(NULL),
      m_pfnGradientFill(NULL),
      m_pfnAlphaBlend(NULL),
      m_pfnTransparentBlt(NULL),
      m_pPaintManager(NULL),
      m_pAnswers(&m_answersDefault) {
    // The record and the two arrays are plain data that the initialiser list does not cover, so
    // they are cleared here before anything can read them.
    memset(&m_osVerData, 0, sizeof m_osVerData);
    memset(m_pfnUxTheme, 0, sizeof m_pfnUxTheme);
    memset(m_clrTaskband, 0, sizeof m_clrTaskband);
    // The steps below build on each other. Both calls go through m_pAnswers, which already points
    // at the default answers, and the painter is installed last so that the OS flags, the style
    // data and the drawing entry points are in place when it initialises.
    InitOsVersion();
    BindUxTheme();
    m_hMsImg32 = ::LoadLibraryA("msimg32.dll");
    // Each pointer may stay NULL, either because the module did not load or because it lacks that
    // function, so a user of these pointers tests them before the call.
    if (m_hMsImg32 != NULL) {
        m_pfnGradientFill = ProcAs<PFNGRADIENTFILL>(::GetProcAddress(m_hMsImg32, "GradientFill"));
        m_pfnAlphaBlend = ProcAs<PFNALPHABLEND>(::GetProcAddress(m_hMsImg32, "AlphaBlend"));
        m_pfnTransparentBlt = ProcAs<PFNTRANSPARENTBLT>(::GetProcAddress(m_hMsImg32, "TransparentBlt"));
    }
    EnsureInstalled();
}

CExtPaintManagerHolder::~CExtPaintManagerHolder() {
    // No Win32 here: at a program's exit the static destructors run after the system has begun
    // to end the process (what must be freed is freed by Terminate). A window can still get a
    // system message after the static objects have ended (its forwarder then finds no painter).
    // The stores go through a volatile name: the compiler may otherwise drop them as stores into
    // an object whose life ends here.
    *static_cast<CExtPaintManager* volatile*>(&m_pPaintManager) = NULL;
    *static_cast<HMODULE volatile*>(&m_hMsImg32) = NULL;
}

// The entry points are cleared before their module is freed, so none is left pointing into
// unloaded code. A second call does nothing: the painter and the module handle are NULL by then,
// and deleting NULL is harmless.
void CExtPaintManagerHolder::Terminate() {
    m_pfnGradientFill = NULL;
    m_pfnAlphaBlend = NULL;
    m_pfnTransparentBlt = NULL;
    // The member is cleared before the delete, so a window message that arrives while the painter
    // is being destroyed finds no painter and the forwarders skip it.
    CExtPaintManager* pPainter = m_pPaintManager;
    m_pPaintManager = NULL;
    delete pPainter;
    if (m_hMsImg32 != NULL)
        ::FreeLibrary(m_hMsImg32);
    m_hMsImg32 = NULL;
}

void CExtPaintManagerHolder::InitOsVersion() {
    // Starts from zero because SetSystemAnswers runs this again, and flags of the earlier answer
    // must not mix with the new ones.
    m_nOsFlagsA = 0;
    m_nOsFlagsB = 0;
    memset(&m_osVerData, 0, sizeof m_osVerData);
    // GetVersionExA rejects a record whose size field is not set. The 148 bytes are five DWORDs
    // (20) plus the 128-character service-pack text.
    m_osVerData.dwOSVersionInfoSize = sizeof m_osVerData;   // 148
    m_pAnswers->GetVersion(m_osVerData);
    const DWORD dwMajor = m_osVerData.dwMajorVersion, dwMinor = m_osVerData.dwMinorVersion;
    CString strName;
    switch (m_osVerData.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        m_nOsFlagsA |= OsWin32s;
        strName = "Win32s";
        break;
    case VER_PLATFORM_WIN32_WINDOWS:
        m_nOsFlagsA |= OsWin9x;
        // Version 4.0 gets OsWin95 and 4.10 gets OsWin98OrLater and then OsWin98, so 4.10 ends
        // with m_nOsFlagsA = 0x02 | 0x10 | 0x08 = 0x1A. A major version of 5 or more has
        // OsWin98OrLater without OsWin98.
        if (dwMajor == 4 && dwMinor == 0)
            m_nOsFlagsA |= OsWin95;
        if (dwMajor >= 5 || (dwMajor == 4 && dwMinor > 0))
            m_nOsFlagsA |= OsWin98OrLater;
        strName = "Windows ";
        if ((m_nOsFlagsA & OsWin98OrLater) == 0) {
            strName += "95";
        } else if (dwMajor == 4 && dwMinor > 0) {
            m_nOsFlagsA |= OsWin98;
            strName += "98";
        } else {
            strName += "98 or later";
        }
        break;
    case VER_PLATFORM_WIN32_NT:
        m_nOsFlagsA |= OsWinNT;
        if (dwMajor == 4) {
            m_nOsFlagsA |= OsWinNT4;
            strName = "Windows NT";
        } else if (dwMajor == 5) {
            if (dwMinor == 0) {
                m_nOsFlagsA |= OsWin2000;
                strName = "Windows 2000";
            } else if (dwMinor == 1) {
                m_nOsFlagsB |= OsWinXP;
                strName = "Windows XP";
            }   // a later 5.x keeps an empty name
        } else {
            strName = "Windows NT";
        }
        // These flags add up, apart from the exact-version flags set above. Version 5.1 ends with
        // OsWinXP and all three range flags (m_nOsFlagsB = 0x0F), 5.0 has 0x06, and 6.x has 0x0E,
        // where IsWinXPOrLater is true although OsWinXP is not set.
        if (dwMajor >= 4)
            m_nOsFlagsB |= OsWinNT4OrLater;
        if (dwMajor >= 5) {
            m_nOsFlagsB |= OsWinNT5OrLater;
            if (!(dwMajor == 5 && dwMinor == 0))
                m_nOsFlagsB |= OsNewerThan2000;
        }
        break;
    }
    // One byte longer than the field it copies, so the text is terminated even if the field is
    // full. Version 5.1 build 2600 with a service pack gives "Windows XP v.5.1 (build 2600)
    // Service Pack 3".
    char szCsd[sizeof m_osVerData.szCSDVersion + 1] = "";
    memcpy(szCsd, m_osVerData.szCSDVersion, sizeof m_osVerData.szCSDVersion);
    m_strOsVer.Format("%s v.%u.%u (build %u) %s", (LPCTSTR)strName, (unsigned)dwMajor,
                      (unsigned)dwMinor, (unsigned)m_osVerData.dwBuildNumber, szCsd);
}

// Finds the slot by comparing names one after another. NULL means either that the name is not in
// the table or that its entry point was not found; callers treat both alike.
FARPROC CExtPaintManagerHolder::UxProc(const char* lpszName) const {
    for (int i = 0; i < UxThemeProcCount; i++)
        if (strcmp(g_UxThemeProcNames[i], lpszName) == 0)
            return m_pfnUxTheme[i];
    return NULL;
}

void CExtPaintManagerHolder::BindUxTheme() {
    // A complete earlier binding is kept as it is, scheme and colours included. To read them
    // again, one of the two flags must be cleared first, as SetSystemAnswers does. While either is
    // missing, each call tries afresh.
    if ((m_nUxThemeFlags & (UxBound | UxTaskbandColors)) == (UxBound | UxTaskbandColors))
        return;
    // The mask removes the three results of an earlier run and leaves UxAllowed alone.
    m_nUxThemeFlags &= (BYTE) ~(UxBound | UxAppThemed | UxTaskbandColors);
    if (m_hUxTheme == NULL)
        m_hUxTheme = m_pAnswers->BindUxThemeModule();
    int nFound = 0;
    for (int i = 0; i < UxThemeProcCount; i++) {
        m_pfnUxTheme[i] = m_pAnswers->GetUxThemeProc(m_hUxTheme, g_UxThemeProcNames[i]);
        if (m_pfnUxTheme[i] != NULL)
            nFound++;
    }
    m_eLunaScheme = LunaNone;
    // These five are what the default answers below call, so without them the style counts as
    // unbound. Other entries may be NULL even when UxBound is set, and must be tested one by one.
    if (m_hUxTheme == NULL || nFound == 0 || UxProc("IsAppThemed") == NULL ||
        UxProc("OpenThemeData") == NULL || UxProc("CloseThemeData") == NULL ||
        UxProc("GetThemeColor") == NULL || UxProc("GetCurrentThemeName") == NULL)
        return;
    m_nUxThemeFlags |= UxBound;
    if (m_pAnswers->IsAppThemed(*this))
        m_nUxThemeFlags |= UxAppThemed;
    CString strFile, strColor;
    if (m_pAnswers->GetCurrentThemeName(*this, strFile, strColor)) {
        // Both names are lowered because their case is not fixed. The file is a full path, so it
        // is searched, while the colour name must match whole: "...\Luna.msstyles" with
        // "NormalColor" gives LunaNormalColor, and another style file leaves LunaNone.
        strFile.MakeLower();
        strColor.MakeLower();
        if (strFile.Find("luna.msstyles") >= 0) {
            if (strColor == "normalcolor")
                m_eLunaScheme = LunaNormalColor;
            else if (strColor == "homestead")
                m_eLunaScheme = LunaHomestead;
            else if (strColor == "metallic")
                m_eLunaScheme = LunaMetallic;
        }
    }
    if (m_pAnswers->GetTaskbandColors(*this, m_clrTaskband))
        m_nUxThemeFlags |= UxTaskbandColors;
}

// The given object must outlive its use here, as the pointer is kept and not owned. Clearing the
// flags is what gets BindUxTheme past its early return.
void CExtPaintManagerHolder::SetSystemAnswers(SystemAnswers* pAnswers) {
    m_pAnswers = pAnswers != NULL ? pAnswers : &m_answersDefault;
    // A module bound through other answers is not ours to keep.
    m_hUxTheme = NULL;
    m_nUxThemeFlags &= (BYTE) ~(UxBound | UxTaskbandColors);
    InitOsVersion();
    BindUxTheme();
}

// NULL is not the same as "keep what is there": with a painter installed it replaces that one by a
// new XP painter. EnsureInstalled is the call that leaves an existing painter alone.
bool CExtPaintManagerHolder::InstallPaintManager(CExtPaintManager* pPaintManager) {
    if (m_pPaintManager != NULL) {
        if (pPaintManager == m_pPaintManager)
            return true;
        delete m_pPaintManager;
        // Cleared at once so that the holder does not point at a deleted painter while the new one
        // is being made.
        m_pPaintManager = NULL;
    }
    m_pPaintManager = pPaintManager != NULL ? pPaintManager : new CExtPaintManagerXP;
    // The new painter is already the current one while it initialises, so code reached from these
    // calls through g_PaintManager finds it and not NULL.
    m_pPaintManager->InitFonts();
    m_pPaintManager->InitTranslatedColors();
    m_pPaintManager->SyncSysColors();
    return true;
}

bool CExtPaintManagerHolder::EnsureInstalled() {
    return m_pPaintManager != NULL || InstallPaintManager(NULL);
}

namespace {

// The nearest frame window from pWnd up (pWnd itself included), NULL when none.
CWnd* FrameOf(CWnd* pWnd) {
    for (CWnd* p = pWnd; p != NULL && p->m_hWnd != NULL; p = p->GetParent())
        if (p->IsFrameWnd())
            return p;
    return NULL;
}

}  // namespace

bool CExtPaintManagerHolder::IsDesignatedForwarder(CWnd* pWnd) {
    // A frame passes each change on through one window only: its status bar, else its first
    // outer dock bar (top, bottom, left, right); every bar and dock bar of the frame gets the
    // same message, and the painter must re-initialise once. A window without a frame, or in
    // a frame with neither, forwards for itself. The classes are told apart through what the
    // core can see: the status-bar class and the bars' paint query.
    if (pWnd == NULL || pWnd->m_hWnd == NULL || ExtIsStatusBar(pWnd))
        return true;
    CWnd* pFrame = FrameOf(pWnd);
    if (pFrame == NULL)
        return true;
    // A floating bar sits in a mini frame, which has no status bar or docking sides of its own to
    // decide by, so the search moves on to the frame above. The class is looked up by name and the
    // step is skipped if it is not registered.
    const CRuntimeClass* pMiniFrameClass = CRuntimeClass::FromName("CMiniFrameWnd");
    if (pMiniFrameClass != NULL && pFrame->IsKindOf(pMiniFrameClass)) {
        pFrame = FrameOf(pFrame->GetParent());
        if (pFrame == NULL || pFrame->IsKindOf(pMiniFrameClass))
            return true;
    }
    // The permanent map gives only windows that have a lasting C++ object, so the class test looks
    // at the real object. With such a status bar, the dock bars and toolbars of the frame all get
    // false here and the change passes once.
    CWnd* pStatus = CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, 0xE801));
    if (pStatus != NULL && ExtIsStatusBar(pStatus))
        return pStatus == pWnd;
    static const int kSides[] = {0xE81B, 0xE81E, 0xE81C, 0xE81D};
    for (int nID : kSides) {
        // The children are walked instead of taking the first with this ID, because a child with
        // the right ID may still not be an outer dock bar. The first match by order of sides
        // decides for the whole frame: with docking sides at top and left, only the top one
        // forwards.
        for (HWND h = ::GetWindow(pFrame->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
            if (::GetDlgCtrlID(h) != nID)
                continue;
            CWnd* pBar = CWnd::FromHandlePermanent(h);
            const IExtBarPaintQuery* pQuery = ExtBarPaintQueryOf(pBar);
            if (pQuery != NULL && pQuery->QueryBarKind() == IExtBarPaintQuery::kindOuterDockBar)
                return pBar == pWnd;
        }
    }
    return true;
}

LRESULT CExtPaintManagerHolder::OnSysColorChange(CWnd* pWnd) {
    // The painter is tested first, so a late message returns without walking the windows. The
    // other three forwarders follow the same pattern.
    if (m_pPaintManager != NULL && IsDesignatedForwarder(pWnd))
        m_pPaintManager->OnSysColorChange();
    return 0;
}

LRESULT CExtPaintManagerHolder::OnSettingChange(CWnd* pWnd, UINT uFlags, LPCTSTR lpszSection) {
    if (m_pPaintManager != NULL && IsDesignatedForwarder(pWnd))
        m_pPaintManager->OnSettingChange(uFlags, lpszSection);
    return 0;
}

LRESULT CExtPaintManagerHolder::OnDisplayChange(CWnd* pWnd, INT nDepthBPP, INT nResolutionX,
                                                INT nResolutionY) {
    if (m_pPaintManager != NULL && IsDesignatedForwarder(pWnd))
        m_pPaintManager->OnDisplayChange(nDepthBPP, nResolutionX, nResolutionY);
    return 0;
}

LRESULT CExtPaintManagerHolder::OnThemeChanged(CWnd* pWnd, WPARAM wParam, LPARAM lParam) {
    if (m_pPaintManager != NULL && IsDesignatedForwarder(pWnd))
        m_pPaintManager->OnThemeChanged(wParam, lParam);
    return 0;
}
