/*
 * Turns a report definition and an item into a file and hands that file to the shell. view has
 * ReportMaker write it, passes the path to the opener held in g_open and judges the opener's
 * answer. viewDefault first asks defaultReportRefusal, then gives view a copy of the default
 * report. The opener is one variable for the whole process, so a replaced one serves every later
 * call until it is set back with null.
 */
#include "ReportViewer.h"

#include <shellapi.h>

#include "Monitor/LogSetup.h"
#include "reports/Report.h"
#include "reports/ReportMaker.h"
#include "reports/ReportManager.h"

namespace {

INT_PTR ShellOpen(HWND owner, const char* path)
{
    return reinterpret_cast<INT_PTR>(::ShellExecuteA(owner, "open", path, NULL, NULL, SW_SHOW));
}

ReportViewer::OpenFunction g_open = &ShellOpen;

log4cxx::LoggerPtr Logger()
{
    static log4cxx::LoggerPtr logger;
    if (!logger)
        LogSetup::getLogger(LogSetup::instance(), logger, "orv.ReportViewer");
    return logger;
}

}  // namespace

const char ReportViewer::kNoReports[] = "No reports found. Please create one";
const char ReportViewer::kNoItem[] = "Please select a watch item to run the report for";
const char ReportViewer::kNotWritten[] = "The report could not be written to ";

void ReportViewer::setOpenFunction(OpenFunction open)
{
    g_open = open != nullptr ? open : &ShellOpen;
}

std::string ReportViewer::defaultReportRefusal(ReportManager& reports, MonitorItemSettings* item)
{
    // The reports are checked before the item, so with neither the user is first asked to create a
    // report.
    if (reports.size() == 0 || reports.getDefaultReport() == nullptr)
        return kNoReports;
    if (item == nullptr)
        return kNoItem;
    return std::string();
}

bool ReportViewer::view(HWND owner, const Report& report, MonitorItemSettings* item)
{
    if (item == nullptr) {
        AfxShowMessageBox(owner, kNoItem, "Orvane", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const std::string path = ReportMaker(&report, item).runReport();
    if (path.empty()) {
        // A definition without an output path is named in the message by its report name.
        const std::string where = report.outputPath.empty() ? report.name : report.outputPath;
        AfxShowMessageBox(owner, (kNotWritten + where).c_str(), "Orvane", MB_OK | MB_ICONERROR);
        return false;
    }
    const INT_PTR result = g_open(owner, path.c_str());
    // ShellExecute keeps values up to 32 for errors: 33 returns here, while 31 (SE_ERR_NOASSOC)
    // goes on to the log and the message.
    if (result > 32)
        return true;
    LOG4CXX_ERROR(Logger(), "Error viewing report: " << result);
    if (result == SE_ERR_NOASSOC) {
        const std::string text =
            "No association defined for " + path + ". Please define one or view the file manually.";
        AfxShowMessageBox(owner, text.c_str(), "Orvane", MB_OK | MB_ICONINFORMATION);
    }
    return false;
}

bool ReportViewer::viewDefault(HWND owner, ReportManager& reports, MonitorItemSettings* item)
{
    const std::string refusal = defaultReportRefusal(reports, item);
    Report report;
    // The copy can still fail after an empty refusal; kNoReports is shown then.
    if (refusal.empty() && reports.copyDefaultReport(report))
        return view(owner, report, item);
    AfxShowMessageBox(owner, refusal.empty() ? kNoReports : refusal.c_str(), "Orvane", MB_OK | MB_ICONINFORMATION);
    return false;
}
