/*
 * Runs a caller's serializer over an archive and turns its refusal, or a framework exception, into
 * a plain result. Loading copies a file that opened but could not be read aside, before a later
 * save can overwrite it. Saving fills a temporary file, which takes the real name only after
 * write, flush and close have succeeded.
 */
#include "BarLayoutFile.h"

#include <boost/format.hpp>

#include "Monitor/FileIo.h"
#include "Monitor/LogSetup.h"

BarLayoutFile::Outcome BarLayoutFile::Load(const CString& strPath, const Serializer& read)
{
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite))
        return ::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES ? Missing : Unreadable;
    bool bRead = false;
    try {
        CArchive ar(&file, CArchive::load, kBufferSize);
        bRead = read(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        bRead = false;
    }
    if (bRead)
        return Loaded;
    // Abort closes the file without throwing, so it is released before the copy. A failed copy is
    // logged and the outcome stays Damaged.
    file.Abort();
    KeepDamaged(strPath);
    return Damaged;
}

bool BarLayoutFile::KeepDamaged(const CString& strPath)
{
    // the next save replaces the file: what it held is the user's to look at
    log4cxx::LoggerPtr logger;
    LogSetup::getLogger(LogSetup::instance(), logger, "orv.MainFrame");
    const CString strKept = FileIo::asideName((LPCTSTR)strPath).c_str();
    // FALSE lets the copy replace one kept earlier under the same name.
    if (!::CopyFileA(strPath, strKept, FALSE)) {
        LOG4CXX_WARN(logger, (boost::format("The damaged bar layout %1% could not be kept as %2% (error %3%)") %
                              (LPCTSTR)strPath % (LPCTSTR)strKept % ::GetLastError()).str());
        return false;
    }
    LOG4CXX_WARN(logger, (boost::format("The damaged bar layout %1% is kept as %2%: the next save writes the file "
                                        "anew") % (LPCTSTR)strPath % (LPCTSTR)strKept).str());
    return true;
}

bool BarLayoutFile::Save(const CString& strPath, const Serializer& write)
{
    const CString strNew = TemporaryPath(strPath);
    const DWORD dwAttributes = ::GetFileAttributesA(strPath);
    // INVALID_FILE_ATTRIBUTES has every bit set and would pass the folder test, so it is ruled out
    // first; otherwise a save with no file there yet would be refused.
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;   // not the program's file
    bool bWritten = false;
    {
        CFile file;
        if (!file.Open(strNew, CFile::modeCreate | CFile::modeWrite))
            return false;
        try {
            CArchive ar(&file, CArchive::store, kBufferSize);
            bWritten = write(ar);
            ar.Close();   // writes what is buffered
            file.Flush();
        } catch (CException* e) {
            e->Delete();
            bWritten = false;
        }
        // The close has its own try so that it also runs after a failed write: an open handle
        // would block the rename or the delete below. An error here still makes the save fail.
        try {
            file.Close();
        } catch (CException* e) {
            e->Delete();
            bWritten = false;
        }
    }
    if (bWritten) {
        // a rename over a file someone holds open is refused; replacing it works then
        if (::MoveFileExA(strNew, strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
            ::ReplaceFileA(strPath, strNew, NULL, REPLACEFILE_IGNORE_MERGE_ERRORS, NULL, NULL))
            return true;
    }
    ::DeleteFileA(strNew);
    return false;
}
