/*
 * Stops or starts the service through a ServiceManager and polls its status until the state
 * settles or a limit is met. Both calls follow the same path: open, request, poll, close. Once
 * open has succeeded, every outcome leaves through the single close at the end, so the loops break
 * with a result instead of returning.
 */
#include "ServiceControl.h"

#include "ServiceManager.h"

const char ServiceControl::kServiceName[] = "Orvane";
const char ServiceControl::kStillRunning[] =
    "The monitoring service did not stop in time and still runs: items may be checked twice until it stops.";

DWORD ServiceControl::pollInterval(DWORD waitHintMs)
{
    // A hint of 0 gives 1000, 2500 stays 2500, and 60000 gives 10000.
    return waitHintMs < 1000 ? 1000 : waitHintMs > 10000 ? 10000 : waitHintMs;
}

ServiceControl::Result ServiceControl::stop(ServiceManager& manager, DWORD boundMs)
{
    if (!manager.open())
        return Result::NotInstalled;
    SERVICE_STATUS status = {};
    Result result = Result::Done;
    if (!manager.stop(status)) {
        result = Result::Refused;
    } else {
        const DWORD started = manager.nowMs();
        // The first test uses the status the stop request itself returned, so a service that has
        // already stopped costs no pause.
        while (status.dwCurrentState != SERVICE_STOPPED) {
            // The unsigned difference survives a clock wrap: from 0xFFFFFF00 to 0x00000100 it is
            // 0x200, or 512 ms.
            if (manager.nowMs() - started >= boundMs) {
                result = Result::StillRunning;
                break;
            }
            manager.sleep(kStopPollMs);
            if (!manager.query(status)) {
                result = Result::QueryFailed;
                break;
            }
        }
    }
    manager.close();
    return result;
}

ServiceControl::Result ServiceControl::restart(ServiceManager& manager, DWORD boundMs)
{
    if (!manager.open())
        return Result::NotInstalled;
    Result result = Result::Refused;
    SERVICE_STATUS status = {};
    if (manager.start()) {
        result = Result::Done;
        if (!manager.query(status)) {
            result = Result::QueryFailed;
        } else {
            const DWORD started = manager.nowMs();
            // Time of the last seen progress, kept apart from started, which measures the whole
            // wait against boundMs.
            DWORD since = started;
            DWORD checkPoint = status.dwCheckPoint;
            while (status.dwCurrentState == SERVICE_START_PENDING) {
                const DWORD waited = manager.nowMs() - started;
                if (waited >= boundMs) {
                    result = Result::StillRunning;
                    break;
                }
                const DWORD pause = pollInterval(status.dwWaitHint);
                // The subtraction cannot wrap, as waited is below boundMs here. With a bound of
                // 60000, 55000 waited and a pause of 10000, it sleeps 5000.
                manager.sleep(pause < boundMs - waited ? pause : boundMs - waited);
                if (!manager.query(status)) {
                    result = Result::QueryFailed;
                    break;
                }
                // Checked before the progress test, so a service that has just left start-pending
                // is not reported as stalled. Any other state counts as Done, even stopped.
                if (status.dwCurrentState != SERVICE_START_PENDING)
                    break;
                // Only a rising check point restarts the progress timer. With a hint of 0, one
                // pause without a rise is enough to give up.
                if (status.dwCheckPoint > checkPoint) {
                    checkPoint = status.dwCheckPoint;
                    since = manager.nowMs();
                } else if (manager.nowMs() - since > status.dwWaitHint) {
                    // no progress within the service's own hint
                    result = Result::StillRunning;
                    break;
                }
            }
        }
    }
    manager.close();
    return result;
}
