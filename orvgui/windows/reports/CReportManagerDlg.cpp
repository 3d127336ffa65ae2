/*
 * Lists the report definitions and lets the user view, create, edit, delete or make one the
 * default. A row's text is the only link to its report: ReportNames::display adds the default
 * mark, and ReportNames::plain takes it off again before m_reports is asked. New and Edit share
 * one path: the pages are filled, RunSheet shows them, and TakePages and ColumnsOf turn them back
 * into a Report. Handlers change m_reports and the rows together, then call UpdateButtons;
 * flushReports waits until OnOK.
 */
#include "CReportManagerDlg.h"

#include <vector>

#include "CReportColumnsPage.h"
#include "CReportDetailedOptions.h"
#include "CReportGeneralPage.h"
#include "CWaitDlg.h"
#include "ContextHelpMap.h"
#include "FixedPropertySheet.h"
#include "MonitorItemWrapper.h"
#include "ReportColumnIdSequence.h"
#include "ReportNames.h"
#include "ReportViewer.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"

BEGIN_MESSAGE_MAP(CReportManagerDlg, CExtResizableDialog)
    ON_LBN_SELCHANGE(IDC_LIST, OnSelChange)
    ON_BN_CLICKED(IDC_VIEW, OnView)
    ON_BN_CLICKED(IDC_NEW, OnNew)
    ON_BN_CLICKED(IDC_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_SET_DEFAULT, OnSetDefault)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

const char CReportManagerDlg::kNewTitle[] = "New watch item report";
const char CReportManagerDlg::kEditTitle[] = "Edit watch item report";
const char CReportManagerDlg::kDeleteQuestion[] = "Are you sure you want to delete ";
const char CReportManagerDlg::kWaitText[] = "Please wait while generating report";

CReportManagerDlg::CReportManagerDlg(MonitorItemWrapper* wrapper, ReportManager& reports, CWnd* pParent)
    : CExtResizableDialog(IDD, pParent), m_reports(reports)
{
    m_wrapper.hold(wrapper);
}

void CReportManagerDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROMPT, m_prompt);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDOK, m_close);
    DDX_Control(pDX, IDC_VIEW, m_view);
    DDX_Control(pDX, IDC_NEW, m_new);
    DDX_Control(pDX, IDC_EDIT, m_edit);
    DDX_Control(pDX, IDC_DELETE, m_delete);
    DDX_Control(pDX, IDC_SET_DEFAULT, m_setDefault);
    // Receives the row's text as displayed, so it can carry the default mark.
    DDX_LBString(pDX, IDC_LIST, selected);
}

// An empty string means there is no default report.
std::string CReportManagerDlg::DefaultName()
{
    const Report* def = m_reports.getDefaultReport();
    return def != nullptr ? def->name : std::string();
}

BOOL CReportManagerDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    const std::string def = DefaultName();
    for (ReportManager::Iterator it = m_reports.beginReports(); it != m_reports.endReports(); ++it)
        m_list.AddString(ReportNames::display(it->first, !def.empty() && it->first == def).c_str());
    UpdateButtons();
    return TRUE;
}

// List changes made from code send no LBN_SELCHANGE, so handlers that add, remove or select rows
// must call this themselves. View also needs an item to report on, and Set Default is off for the
// row that already has the mark.
void CReportManagerDlg::UpdateButtons()
{
    const int sel = m_list.GetCurSel();
    CString text;
    if (sel != LB_ERR)
        m_list.GetText(sel, text);
    m_view.EnableWindow(sel != LB_ERR && m_wrapper.given());
    m_edit.EnableWindow(sel != LB_ERR);
    m_delete.EnableWindow(sel != LB_ERR);
    m_setDefault.EnableWindow(sel != LB_ERR && !ReportNames::isDefaultDisplay((LPCTSTR)text));
}

void CReportManagerDlg::OnSelChange()
{
    UpdateButtons();
}

// Gives the report's name without the default mark, or an empty string when no row is selected.
std::string CReportManagerDlg::SelectedName()
{
    const int sel = m_list.GetCurSel();
    if (sel == LB_ERR)
        return std::string();
    CString text;
    m_list.GetText(sel, text);
    return ReportNames::plain((LPCTSTR)text);
}

int CReportManagerDlg::FindExact(const std::string& display)
{
    // the list's own search ignores case; names that differ only in case are different reports
    for (int i = 0; i < m_list.GetCount(); ++i) {
        CString text;
        m_list.GetText(i, text);
        if (display == (LPCTSTR)text)
            return i;
    }
    return LB_ERR;
}

// Finds a report's row whether or not it is marked as the default, trying the unmarked text first.
int CReportManagerDlg::FindName(const std::string& name)
{
    const int plain = FindExact(name);
    return plain != LB_ERR ? plain : FindExact(ReportNames::display(name, true));
}

// A list box cannot change a row's text, so the row is deleted and added anew. The selection uses
// the index AddString returns, because the new text may land elsewhere in the list. LB_ERR as
// index means there is no old row and only adds.
void CReportManagerDlg::Replace(int index, const std::string& display, bool select)
{
    if (index != LB_ERR)
        m_list.DeleteString(index);
    const int added = m_list.AddString(display.c_str());
    if (select)
        m_list.SetCurSel(added);
}

void CReportManagerDlg::OnView()
{
    const std::string name = SelectedName();
    Report report;
    MonitorItemWrapper* held = m_wrapper.get();
    // The viewer works on a local copy of the definition; a report that can no longer be found
    // ends the call quietly.
    if (name.empty() || held == nullptr || !m_reports.copyReport(name, report))
        return;
    CWaitDlg wait;
    wait.Show(kWaitText, this);
    ReportViewer::view(m_hWnd, report, held->getItem());
    wait.Close();
}

void CReportManagerDlg::FillPages(const Report& report, CReportGeneralPage& general, CReportDetailedOptions& details)
{
    general.name = report.name.c_str();
    general.outputFile = report.outputPath.c_str();
    general.outputType = report.outputType;
    details.failures = report.failures;
    details.successes = report.successes;
    details.useRange = report.useRange;
    // Without a range the stored times are 0, as TakePages writes them, so the pickers keep the
    // page's own defaults of a day either side of now.
    if (report.useRange) {
        details.start = CTime(report.start);
        details.end = CTime(report.end);
    }
}

// Leaves report.columns alone: the columns page is not passed in, and both callers set the columns
// themselves right after.
void CReportManagerDlg::TakePages(const CReportGeneralPage& general, const CReportDetailedOptions& details, Report& report)
{
    report.name = (LPCTSTR)general.name;
    report.outputPath = (LPCTSTR)general.outputFile;
    report.outputType = general.outputType;
    report.failures = details.failures != 0;
    report.successes = details.successes != 0;
    report.useRange = details.useRange != 0;
    report.start = report.useRange ? details.start.GetTime() : 0;
    report.end = report.useRange ? details.end.GetTime() : 0;
}

// Reverses CaptionsOf, keeping the order. The columns page knows captions only, so each caption
// must lead back to the id it came from.
std::vector<int> CReportManagerDlg::ColumnsOf(const std::vector<std::string>& captions)
{
    std::vector<int> columns;
    for (const std::string& caption : captions)
        columns.push_back(ReportColumnIdSequence::FromCaption(caption));
    return columns;
}

std::vector<std::string> CReportManagerDlg::CaptionsOf(const std::vector<int>& columns)
{
    std::vector<std::string> captions;
    for (int id : columns)
        captions.push_back(Report::columnCaption(id));
    return captions;
}

// The sheet works on the caller's page objects, which must outlive DoModal and hold the results
// afterwards. Names are appended to existingNames, so each run needs a fresh general page.
INT_PTR CReportManagerDlg::RunSheet(const char* title, CReportGeneralPage& general, CReportDetailedOptions& details,
                                    CReportColumnsPage& columns)
{
    general.dataFolder = m_reports.dataFolder();
    for (ReportManager::Iterator it = m_reports.beginReports(); it != m_reports.endReports(); ++it)
        general.existingNames.push_back(it->first);
    FixedPropertySheet sheet(false, title, this);
    sheet.AddPage(&general);
    sheet.AddPage(&details);
    sheet.AddPage(&columns);
    return sheet.DoModal();
}

void CReportManagerDlg::OnNew()
{
    CReportGeneralPage general;
    CReportDetailedOptions details;
    CReportColumnsPage columns;
    // The page's constructor clears both flags; a new report starts with both set.
    details.failures = 1;
    details.successes = 1;
    // The order here is the column order a new report starts with.
    columns.active = CaptionsOf({ColumnLine, ColumnDate, ColumnResponseTime, ColumnLastResponseText});
    columns.available = CaptionsOf({ColumnMonitorType, ColumnSavedPage, ColumnHttpStatusCode, ColumnHttpStatusText});
    if (RunSheet(kNewTitle, general, details, columns) != IDOK)
        return;
    Report values;
    TakePages(general, details, values);
    values.columns = ColumnsOf(columns.active);
    // The definition is first created under its name, then filled with the values from the sheet.
    // ownName was left empty, so the general page compared the name with those of all the reports.
    m_reports.createReport(values.name);
    m_reports.updateReport(values.name, values);
    // Asked after the creation, so the row gets the mark if the new report is now the default.
    const std::string def = DefaultName();
    Replace(LB_ERR, ReportNames::display(values.name, values.name == def), true);
    UpdateButtons();
}

void CReportManagerDlg::OnEdit()
{
    const std::string name = SelectedName();
    Report report;
    // Edits go to a copy, so cancelling the sheet leaves the stored definition as it was.
    if (name.empty() || !m_reports.copyReport(name, report))
        return;
    CReportGeneralPage general;
    CReportDetailedOptions details;
    CReportColumnsPage columns;
    FillPages(report, general, details);
    general.ownName = name;
    columns.active = CaptionsOf(report.columns);
    columns.available = CaptionsOf(ReportColumnIdSequence::Without(ReportColumnIdSequence::Offered(), report.columns));
    if (RunSheet(kEditTitle, general, details, columns) != IDOK)
        return;
    // Must be read before the edit, while the default still goes by the old name.
    const bool wasDefault = DefaultName() == name;
    TakePages(general, details, report);
    report.columns = ColumnsOf(columns.active);
    // in place: the definition keeps its place as the default
    m_reports.editReport(name, [&](Report& stored) { stored = report; });
    // Names the default again, since the edit may have renamed it.
    if (wasDefault)
        m_reports.setDefaultReport(report.name);
    // The row still shows the old name, so that is what is searched for. If default "Daily"
    // becomes "Weekly", the plain search for "Daily" fails, the marked one finds the row, and a
    // marked "Weekly" replaces it.
    Replace(FindName(name), ReportNames::display(report.name, wasDefault), true);
    UpdateButtons();
}

void CReportManagerDlg::OnDelete()
{
    const int sel = m_list.GetCurSel();
    if (sel == LB_ERR)
        return;
    CString display;
    m_list.GetText(sel, display);
    if (AfxShowMessageBox(m_hWnd, CString(kDeleteQuestion) + display, "Report Manager", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::string name = ReportNames::plain((LPCTSTR)display);
    m_list.DeleteString(sel);
    // The default is read on both sides of the deletion to see whether another report took over.
    // If so, its row still has the plain name and is replaced by a marked one. Deleting a report
    // that is not the default leaves both names equal, and no row is touched.
    const std::string oldDefault = DefaultName();
    m_reports.deleteReport(name);
    const std::string newDefault = DefaultName();
    if (!newDefault.empty() && newDefault != oldDefault)
        Replace(FindExact(newDefault), ReportNames::display(newDefault, true), false);
    m_list.SetCurSel(-1);
    UpdateButtons();
}

void CReportManagerDlg::OnSetDefault()
{
    const int sel = m_list.GetCurSel();
    if (sel == LB_ERR)
        return;
    CString display;
    m_list.GetText(sel, display);
    if (ReportNames::isDefaultDisplay((LPCTSTR)display))
        return;
    const std::string name = ReportNames::plain((LPCTSTR)display);
    // Checked before any row is changed, so a report that is gone leaves the list as it was.
    if (m_reports.getReport(name) == nullptr)
        return;
    const std::string oldDefault = DefaultName();
    // The chosen row goes first, because sel no longer holds once Replace moves other rows. With
    // "A" as default and "B" chosen, "B" is removed, the marked "A" becomes plain, and a marked
    // "B" is added and selected.
    m_list.DeleteString(sel);
    if (!oldDefault.empty())
        Replace(FindExact(ReportNames::display(oldDefault, true)), oldDefault, false);
    m_reports.setDefaultReport(name);
    Replace(LB_ERR, ReportNames::display(name, true), true);
    UpdateButtons();
}

void CReportManagerDlg::OnOK()
{
    // Fills selected while the list still exists. EndDialog is then called directly, after the
    // flush, instead of through the base class's OnOK.
    UpdateData(TRUE);
    m_reports.flushReports();
    EndDialog(IDOK);
}

BOOL CReportManagerDlg::OnHelpInfo(HELPINFO*)
{
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
