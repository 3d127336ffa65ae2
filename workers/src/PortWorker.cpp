#include "PortWorker.h"

#include <boost/format.hpp>

#include "AddressPrefix.h"
#include "Connection.h"
#include "NameLookup.h"
#include "SteadyClock.h"

namespace {

const WorkerTexts kPortTexts = {"Starting worker", "Ending thread", "Port test started",
                                "Port test ended", true};

}  // namespace

PortWorker::PortWorker(MonitorItemSettings* item)
    : CommonWorkerImpl(item, "worker.PortWorker", kPortTexts)
{
}

void PortWorker::check(const ItemGeneralSettings& general, CheckResult& result)
{
    const std::string host = stripAddressPrefix(general.address);
    const std::function<bool()> stopping = [this] { return stopRequested(); };
    // A host name is looked up on a thread of its own; making it is the program's own business
    // with the wineserver, which may stand still a while: done before the clock starts, so the
    // time and the limit are the target's.
    NameLookup lookup;
    lookup.prepare(host, stopping);

    const long long started = SteadyClock::nowMs();
    result.code = 200;
    result.message = "Success";
    result.ok = false;

    Connection connection;
    connection.setCancel(stopping);
    // The limit bounds the connect too: a target that never answers fails here instead of
    // holding the worker for the system's connect time-out of about two minutes.
    if (connection.connect(host, general.port, boundedTimeoutMs(general.timeoutMs), &lookup)) {
        result.ok = true;
    } else if (connection.lastErrorCode() == WSAECONNRESET) {
        // A reset is only reported on a connection the server had accepted (one it refused is
        // WSAECONNREFUSED): the server answered. It came before the connect's wait had looked,
        // which a loaded machine makes likely.
        result.ok = true;
    } else if (connection.lastErrorCode() == WSAHOST_NOT_FOUND) {
        result.message = "Host not found";
    } else if (connection.lastErrorCode() == WSAEINTR && stopRequested()) {
        result.stopped = true;
    } else if (connection.lastError().compare(0, 23, "Failed to create socket") == 0) {
        result.message = connection.lastError();
    } else {
        result.message = "Connection failed with error code: " +
                         std::to_string(connection.lastErrorCode());
    }
    connection.close();

    result.elapsedMs = static_cast<int>(SteadyClock::sinceMs(started));
    result.successText = (boost::format("Sucessfuly connected in %1% miliseconds.") % result.elapsedMs).str();
}
