// The property-sheet font and its cache (see CExtPropSheetFont.h).
#include "CExtPropSheetFont.h"
#include "CExtResourceManager.h"
#include <commctrl.h>

// Reads the face and size of the property-sheet font out of a dialog template in the
// common-control library and keeps them for the process. Get fills the one static record on first
// need, answers from it afterwards, and tries again on the next call if a read failed. The record
// owns its copy of the face, which this destructor frees at exit.
CExtPropSheetFont::FAKE_PROPPAGEFONTINFO::~FAKE_PROPPAGEFONTINFO()
{
    if (m_hFaceName != NULL)
        ::GlobalFree(m_hFaceName);
}

namespace {

CExtPropSheetFont::FAKE_PROPPAGEFONTINFO& SheetFont()
{
    static CExtPropSheetFont::FAKE_PROPPAGEFONTINFO info;
    return info;
}

}  // namespace

bool CExtPropSheetFont::Get(CString& strFace, WORD& nSize, BOOL bWizard)
{
    FAKE_PROPPAGEFONTINFO& info = SheetFont();
    if (info.m_nSize == 0) {
        // the common-control library holds the sheet's own page templates; load it first so
        // the cache is never filled from nothing
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        HINSTANCE hComCtl = ::GetModuleHandleA("COMCTL32.DLL");
        if (hComCtl != NULL) {
            CExtResourceManager::ResourceMemoryBuffer buffer;
            LPCTSTR lpszId = MAKEINTRESOURCEA(bWizard > 0 ? 1020 : 1006);
            if (buffer.LoadFromModule(hComCtl, RT_DIALOG, lpszId, g_ResourceManager->GetLangIdDesired()) ||
                buffer.LoadFromModule(hComCtl, RT_DIALOG, lpszId, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL))) {
                CString strRead;
                WORD nRead = 0;
                // The buffer must hold at least a whole template header before it is parsed as
                // one. A size of 0 would look like an empty cache, so it is refused here.
                if (buffer.GetSize() >= sizeof(DLGTEMPLATE) &&
                    CDialogTemplate::GetFont(reinterpret_cast<const DLGTEMPLATE*>(buffer.GetBuffer()), strRead, nRead) &&
                    nRead != 0 && nRead != 0xFFFF && !strRead.IsEmpty()) {
                    const int nBytes = strRead.GetLength() + 1;
                    // With GMEM_FIXED the handle is the memory's address, so it can be written and
                    // read without GlobalLock.
                    HGLOBAL hFace = ::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (SIZE_T)nBytes);
                    if (hFace != NULL) {
                        memcpy(hFace, (LPCTSTR)strRead, (size_t)nBytes);
                        // Face and size are set together, and only once the copy exists, so a
                        // failure leaves the cache empty.
                        info.m_hFaceName = hFace;
                        info.m_nSize = nRead;
                    }
                }
            }
        }
    }
    // On failure the caller's strFace and nSize stay as they were.
    if (info.m_nSize == 0 || info.m_hFaceName == NULL)
        return false;
    strFace = static_cast<const char*>(info.m_hFaceName);
    nSize = info.m_nSize;
    return true;
}
