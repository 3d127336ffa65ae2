/*
 * Collects a report's name, output file and output type, and lets the sheet apply them only when
 * OnApply accepts them. While the page is open the type lives in the radio buttons: OnInitDialog
 * sets them from outputType and OnApply stores the choice back through CheckedType. Name and file
 * pass through DoDataExchange, so OnBrowse and OnApply both start by fetching what was typed.
 */
#include "CReportGeneralPage.h"

#include "CFileDialog.h"
#include "ContextHelpMap.h"
#include "ReportNames.h"

BEGIN_MESSAGE_MAP(CReportGeneralPage, CExtResizablePropertyPage)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

const char CReportGeneralPage::kNoName[] = "Please enter a name for your report";
const char CReportGeneralPage::kNoFile[] = "Please enter an output file name for your report";

CReportGeneralPage::CReportGeneralPage() : CExtResizablePropertyPage(IDD), outputType(0)
{
}

void CReportGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GROUP, m_group);
    DDX_Control(pDX, IDC_TYPE_GROUP, m_typeGroup);
    DDX_Control(pDX, IDC_NAME_LABEL, m_nameLabel);
    DDX_Control(pDX, IDC_FILE_LABEL, m_fileLabel);
    DDX_Control(pDX, IDC_NAME, m_name);
    DDX_Control(pDX, IDC_FILE, m_file);
    DDX_Control(pDX, IDC_BROWSE, m_browse);
    DDX_Control(pDX, IDC_HTML, m_html);
    DDX_Control(pDX, IDC_DELIMITED, m_delimited);
    DDX_Control(pDX, IDC_XML, m_xml);
    DDX_Text(pDX, IDC_NAME, name);
    DDX_Text(pDX, IDC_FILE, outputFile);
}

BOOL CReportGeneralPage::OnInitDialog()
{
    CExtResizablePropertyPage::OnInitDialog();
    m_group.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    m_typeGroup.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    const int ids[] = {IDC_HTML, IDC_DELIMITED, IDC_XML};
    // An outputType outside 0 to 2 falls back to HTML: 7 picks ids[0], while 2 picks IDC_XML. The
    // call also clears the other buttons in the range.
    CheckRadioButton(IDC_HTML, IDC_XML, ids[outputType >= 0 && outputType <= 2 ? outputType : 0]);
    return TRUE;
}

// HTML is the answer when neither of the other two is checked, matching the fallback in
// OnInitDialog.
int CReportGeneralPage::CheckedType() const
{
    if (m_delimited.GetCheck() == BST_CHECKED)
        return 1;
    if (m_xml.GetCheck() == BST_CHECKED)
        return 2;
    return 0;
}

const char* CReportGeneralPage::Pattern(int outputType)
{
    return outputType == 1 ? "*.csv" : outputType == 2 ? "*.xml" : "*.html";
}

const char* CReportGeneralPage::Extension(int outputType)
{
    return outputType == 1 ? "csv" : outputType == 2 ? "xml" : "html";
}

void CReportGeneralPage::OnBrowse()
{
    // Fetched first so that a typed file name becomes the dialog's starting name, and so that
    // UpdateData(FALSE) below does not put an old report name back.
    UpdateData(TRUE);
    const int type = CheckedType();
    const std::string folder = dataFolder + "Reports\\";
    if (!dataFolder.empty() && ::GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        ::CreateDirectoryA(folder.c_str(), NULL);
    CFileDialog dialog(FALSE, Extension(type), outputFile.IsEmpty() ? "MyReport" : (LPCTSTR)outputFile,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, Pattern(type), this);
    // Only the pointer is stored, so folder must live until DoModal returns. Without a data folder
    // the dialog chooses its own starting place.
    if (!dataFolder.empty())
        dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK) {
        outputFile = dialog.GetPathName();
        UpdateData(FALSE);
    }
}

BOOL CReportGeneralPage::OnApply()
{
    if (!UpdateData(TRUE))
        return FALSE;
    // ownName goes along so that a report being edited can keep the name it has.
    const std::string error = ReportNames::nameError((LPCTSTR)name, existingNames, ownName);
    if (!error.empty()) {
        AfxMessageBox(error.c_str());
        return FALSE;
    }
    if (outputFile.IsEmpty()) {
        AfxMessageBox(kNoFile);
        return FALSE;
    }
    // Stored only after both checks pass; each FALSE above keeps the sheet open for a correction.
    outputType = CheckedType();
    return CExtResizablePropertyPage::OnApply();
}

BOOL CReportGeneralPage::OnHelpInfo(HELPINFO*)
{
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
