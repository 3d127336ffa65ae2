// The data folder the real program reads, as the program tests lay it out: files written through
// Win32, the folder emptied, and quiet Port items that give the program something to list; and
// the folder the program runs from.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "orv/TestEnv.h"

#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "ProfileStore.h"

namespace programtest {

inline bool writeFile(const std::string& path, const std::string& text)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = text.empty() || WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
    return ok;
}

// The program's log4cxx.cfg in its folder: INFO and up appended to log.txt there. log4cxx opens
// the file with the C library, so the file is named by the folder's Unix path.
inline bool writeLogConfig(const std::string& folder, const std::string& unixFolder)
{
    return writeFile(folder + "log4cxx.cfg",
                     "log4j.rootLogger=INFO, F\n"
                     "log4j.appender.F=org.apache.log4j.FileAppender\n"
                     "log4j.appender.F.File=" + unixFolder + "/log.txt\n"
                     "log4j.appender.F.Append=true\n"
                     "log4j.appender.F.layout=org.apache.log4j.PatternLayout\n"
                     "log4j.appender.F.layout.ConversionPattern=%p %c - %m%n\n");
}

// The data folder the program uses: the prefix's application-data folder + "Orvane\".
inline std::string dataFolder()
{
    char appData[MAX_PATH] = "";
    ExpandEnvironmentStringsA("%APPDATA%", appData, sizeof appData);
    return std::string(appData) + "\\Orvane\\";
}

inline void removeTree(const std::string& folder)   // no trailing backslash
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// A new Port item of the loaded store, saved: checked once at start and then hourly, on a port
// nothing listens on. NULL when the store could not make one.
inline MonitorItemSettings* addQuietPortItem(MonitorItemManager* store, const std::string& name)
{
    MonitorItemSettings* item = store->createItem();
    if (item == nullptr)
        return nullptr;
    ItemGeneralSettings& general = item->getGeneral();
    general.name = name;
    general.address = "127.0.0.1";
    general.type = 6;            // Port
    general.port = 9;            // nothing listens there
    general.interval = 1;
    general.intervalUnit = 3;    // hours: one check at start, then quiet
    general.timeoutMs = 5000;
    item->save();
    return item;
}

// A fresh data folder holding one quiet Port item (so that no new-item wizard opens at start).
inline bool freshDataFolderWithOneItem()
{
    const std::string folder = dataFolder();
    removeTree(folder.substr(0, folder.size() - 1));
    if (!CreateDirectoryA(folder.c_str(), nullptr))
        return false;
    MonitorItemManager* items = MonitorItemManager::instance();
    items->load(folder);
    const bool added = addQuietPortItem(items, "closed port") != nullptr;
    items->unloadAll();
    items->release();
    return added;
}

// A fresh data folder with the frame shown at start (the first run over, not hidden in the tray)
// and one quiet Port item of that name, changed by adjust (its type, its alarm) before it is saved
// when one is given; false when it could not be made.
inline bool freshDataFolderWithShownFrame(const std::string& itemName,
                                          const std::function<void(MonitorItemSettings&)>& adjust = {})
{
    const std::string folder = dataFolder();
    removeTree(folder.substr(0, folder.size() - 1));
    if (!CreateDirectoryA(folder.c_str(), nullptr))
        return false;
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(folder);
    MonitorItemSettings* item = addQuietPortItem(store, itemName);
    if (item != nullptr && adjust) {
        adjust(*item);
        item->save();
    }
    store->unloadAll();
    store->release();
    ProfileStore profile(folder + "profile.cfg");
    profile.setInt(ProfileFirstRun, 0);
    profile.setInt(ProfileStartHidden, 0);
    return item != nullptr && profile.save();
}

// The names of the items the data folder holds now, each followed by ";", in the store's order.
inline std::string storedItemNames()
{
    std::string names;
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(dataFolder());
    for (MonitorItemManager::ItemIterator it = store->begin(); it != store->end(); ++it)
        names += (*it)->getGeneral().name + ";";
    store->unloadAll();
    store->release();
    return names;
}

// A copy of the staged orvgui.exe in a folder of its own (under the test's fixture folder), with
// a log4cxx.cfg that logs into log.txt there.
struct ProgramFolder {
    std::string folder;   // Windows path, ending in a backslash
    std::string log;      // Windows path of the program's log

    std::string gui() const { return folder + "orvgui.exe"; }
    std::string logText() const { return orvtest::readFile(log); }
};

inline ProgramFolder makeProgramFolder(const std::string& name)
{
    ProgramFolder p;
    const std::string unixFolder = orvtest::fixtureDir() + "/" + name;
    p.folder = orvtest::windowsPath(unixFolder) + "\\";
    CreateDirectoryA(p.folder.c_str(), nullptr);
    p.log = p.folder + "log.txt";
    const std::string stage = orvtest::windowsPath(orvtest::env("ORV_BINARY_DIR") + "/stage") + "\\";
    CopyFileA((stage + "orvgui.exe").c_str(), p.gui().c_str(), FALSE);
    writeLogConfig(p.folder, unixFolder);
    return p;
}

}  // namespace programtest
