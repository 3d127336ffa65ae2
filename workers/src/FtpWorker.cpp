/*
 * Runs one FTP session per cycle and turns what the provider reports into a CheckResult. The
 * item's FTP settings are copied first, then a fresh provider is opened, logged in, used for the
 * optional download and upload, and closed, with the elapsed time taken last. The outcome starts
 * as ok and later steps can only clear it or mark the cycle as stopped. The provider lives for one
 * cycle, while the call thread it borrows belongs to the worker and carries over to the next.
 */
#include "FtpWorker.h"

#include <boost/format.hpp>

#include "FtpProvider.h"
#include "Monitor/MonitorItemLock.h"
#include "SteadyClock.h"

namespace {

const WorkerTexts kFtpTexts = {"Starting thread", "Thread stopped", "Ftp test started", "FTP test ended", false};

}  // namespace

FtpWorker::FtpWorker(MonitorItemSettings* item)
    : CommonWorkerImpl(item, "worker.FtpWorker", kFtpTexts)
{
}

bool FtpWorker::openSession(FtpProvider& provider, const std::string& agent)
{
    return provider.open(agent);
}

void FtpWorker::cycleStarting(const ItemGeneralSettings& general)
{
    if (isTestMode())
        notifyAll(NotifyProgress, (boost::format("Connecting to %1% and performing test ...") % general.address).str());
}

void FtpWorker::check(const ItemGeneralSettings& general, CheckResult& result)
{
    // Copied under the item's lock, which is released before any network step, so a slow server
    // cannot keep the lock held.
    FtpSettings ftp;
    {
        MonitorItemLock lock(getItem());
        ftp = getItem()->getFtp();
    }
    result.code = 1;
    result.applyLimit = false;
    result.recordInTest = false;
    result.ok = true;

    FtpProvider provider(&calls_);
    provider.setCancel([this] { return stopRequested(); });
    // The threads the session needs are the program's own business with the wineserver: made
    // before the clock starts.
    provider.prepare(general.address);
    const long long started = SteadyClock::nowMs();
    // The same value serves as step limit and as deadline, so the deadline is what shortens later
    // steps: with 10000 ms and a log-in that took 4000, the download gets about 6000 at most, and
    // the upload what is then left.
    const DWORD limit = static_cast<DWORD>(networkTimeoutMs());
    provider.setLimits(limit, limit);
    // The item's limit bounds the whole session: log-in and transfers together.
    provider.setDeadline(limit);

    if (!openSession(provider, general.name)) {
        // Monitoring goes on: the next cycle tries again.
        result.both("Failed to initialize FTP provider due to the following error: " + provider.lastResponse(),
                    NotifyFailure);
        result.message = "Failed to initialize FTP provider";
        result.ok = false;
    } else if (provider.connect(general.address, general.port, ftp.userName, ftp.password)) {
        result.both("Succesfully connected to server in " + std::to_string(provider.connectTime()) + " miliseconds",
                    NotifySuccess);
        // A transfer with either name empty is skipped and leaves the result as it is.
        if (!ftp.downloadLocalFile.empty() && !ftp.downloadRemoteFile.empty()) {
            const std::string& local = ftp.downloadLocalFile;
            const std::string& remote = ftp.downloadRemoteFile;
            // Must finish before the noteTransfer call, whose arguments read the time and reply
            // this transfer left in the provider.
            bool done = provider.download(local, remote);
            noteTransfer(provider, done,
                         "Downloaded remote file " + remote + " to " + local + " in " +
                             std::to_string(provider.downloadTime()) + " miliseconds",
                         "Failed to download remote file " + remote + " to " + local +
                             "\r\n due to the following error: " + provider.lastResponse(),
                         "Failed to download remote file", result);
        }
        // Sent whatever the download did.
        if (!result.stopped && !ftp.uploadLocalFile.empty() && !ftp.uploadRemoteFile.empty()) {
            const std::string& local = ftp.uploadLocalFile;
            const std::string& remote = ftp.uploadRemoteFile;
            // After a download that timed out the provider has dropped its handles, so this fails
            // at once with "not connected".
            bool done = provider.upload(local, remote);
            noteTransfer(provider, done,
                         "Uploaded local file " + local + " to " + remote + " in " +
                             std::to_string(provider.uploadTime()) + " miliseconds",
                         "Failed to upload local file " + local + " to " + remote +
                             " due to the following error: \r\n" + provider.lastResponse(),
                         "Failed to upload local file", result);
        }
        provider.closeConnection();
    } else if (provider.cancelled()) {
        // A stop during log-in is not reported as a failure: ok stays true and no failure event is
        // added.
        result.stopped = true;
    } else {
        result.message = "Failure to connect";
        result.log((boost::format("Connection failed with the error message: %1%") % provider.lastResponse()).str());
        result.event(NotifyFailure, "Connection failed with the error message:");
        result.event(NotifyFailure, provider.lastResponse());
        result.ok = false;
    }
    // Closed here and not left to the destructor, so that closing counts in the elapsed time.
    provider.close();
    // The response time is the whole cycle's: open, log-in and transfers.
    result.elapsedMs = static_cast<int>(SteadyClock::sinceMs(started));
    result.hasTestEnded = true;
    result.testEnded = (boost::format("Test finished in %1% miliseconds") % result.elapsedMs).str();
}

// The stop is tested before done, because a transfer given up on also returns false. When both
// transfers fail, both are reported but message keeps the upload's text.
void FtpWorker::noteTransfer(const FtpProvider& provider, bool done, const std::string& doneText,
                             const std::string& failedText, const char* failedMessage, CheckResult& result)
{
    // A transfer given up on a stop proves nothing about the server.
    if (provider.cancelled()) {
        result.stopped = true;
        return;
    }
    if (!done) {
        result.message = failedMessage;
        result.ok = false;
    }
    result.both(done ? doneText : failedText, done ? NotifySuccess : NotifyFailure);
}
