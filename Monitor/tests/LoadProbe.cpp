// Loads the items of one data folder (the first argument) in a process of its own, so that a test
// can read what the load cost: writes "working_set N" before the load, then a line per item
// loaded ("item NAME entries N total N"), "peak N" (the most the process held, in bytes) and
// "held N" (what it holds once the load is over, freed memory given back), and unloads the store
// (every item saves its files) before it ends. With a second argument N it first records N
// results in every item, as workers do after a load, and writes "results_peak N", then saves
// every item and writes "save_peak N".
#include <windows.h>
#include <psapi.h>

#include <malloc.h>

#include <cstdlib>
#include <iostream>
#include <iterator>

#include "Monitor/MonitorItemManager.h"

namespace {

PROCESS_MEMORY_COUNTERS counters()
{
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    MonitorItemManager* store = MonitorItemManager::instance();
    malloc_trim(0);
    std::cout << "working_set " << counters().WorkingSetSize << std::endl;
    store->load(argv[1]);
    std::cout << "peak " << counters().PeakWorkingSetSize << std::endl;
    malloc_trim(0);
    std::cout << "held " << counters().WorkingSetSize << std::endl;
    for (auto it = store->begin(); it != store->end(); ++it) {
        MonitorItemSettings* item = *it;
        std::cout << "item " << item->getGeneral().name << " entries "
                  << std::distance(item->historyBegin(), item->historyEnd()) << " total "
                  << item->getStatus().totalChecks << std::endl;
    }
    const int results = argc > 2 ? std::atoi(argv[2]) : 0;
    if (results > 0) {
        for (auto it = store->begin(); it != store->end(); ++it) {
            for (int i = 0; i < results; ++i)
                (*it)->addResult(1800000000 + 30 * i, 200, "Connection failed with error code: 10061", i, i % 2 == 0);
        }
        std::cout << "results_peak " << counters().PeakWorkingSetSize << std::endl;
        for (auto it = store->begin(); it != store->end(); ++it)
            (*it)->save();
        std::cout << "save_peak " << counters().PeakWorkingSetSize << std::endl;
    }
    store->unloadAll();
    store->release();
    std::cout << "done" << std::endl;
    return 0;
}
