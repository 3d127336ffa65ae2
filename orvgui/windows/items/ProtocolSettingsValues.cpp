/*
 * Keeps one set of protocol values between a monitored item and the settings dialogs. readProtocol
 * fills it from the item, editSettings lets the user change it, and writeProtocol puts it back, so
 * an accepted dialog alone does not alter the item. All three choose their fields by type. SMTP,
 * POP3 and FTP share the same user and password members, so the type should stay the same from
 * reading to writing.
 */
#include "ProtocolSettingsValues.h"

#include "CFtpSettingsDlg.h"
#include "CPageSettingsDlg.h"
#include "CPop3SettingsDlg.h"
#include "CSmtpSettingsDlg.h"
#include "ItemSettingsRules.h"
#include "Monitor/MonitorItemSettings.h"

// The HTTP flags start as in the constructor of CPageSettingsDlg: failed pages are kept (1),
// successful ones are not (0).
ProtocolSettingsValues::ProtocolSettingsValues()
    : caseSensitive(0), saveSuccessful(0), saveFailed(1), headerOnly(0), smtpAuth(0)
{
}

namespace {

// Each protocol's values as its settings dialog holds them, one field list used both ways: into
// the dialog before it opens, back out of it on OK.
template <class Dst, class Src>
void CopyHttp(Dst& dst, const Src& src)
{
    // Both sides must use the same member names, because this one body is compiled for each
    // direction; a field left out here would be lost both on opening and on OK.
    dst.searchText = src.searchText;
    dst.caseSensitive = src.caseSensitive;
    dst.saveSuccessful = src.saveSuccessful;
    dst.saveFailed = src.saveFailed;
}

// (the authentication flag has no control: it stays as it is)
template <class Dst, class Src>
void CopySmtp(Dst& dst, const Src& src)
{
    dst.body = src.body;
    dst.subject = src.subject;
    dst.from = src.from;
    dst.to = src.to;
    dst.user = src.user;
    dst.password = src.password;
}

// The body text is copied even when headerOnly is set, so it is still there if the user later
// clears the box.
template <class Dst, class Src>
void CopyPop3(Dst& dst, const Src& src)
{
    dst.user = src.user;
    dst.password = src.password;
    dst.headerOnly = src.headerOnly;
    dst.bodySearch = src.bodySearch;
    dst.headerSearch = src.headerSearch;
}

// The log-in and both transfer pairs travel together, so an accepted dialog replaces all six
// values.
template <class Dst, class Src>
void CopyFtp(Dst& dst, const Src& src)
{
    dst.user = src.user;
    dst.password = src.password;
    dst.downloadLocal = src.downloadLocal;
    dst.downloadRemote = src.downloadRemote;
    dst.uploadLocal = src.uploadLocal;
    dst.uploadRemote = src.uploadRemote;
}

// Opens the dialog with the values; on OK takes its values back.
template <class Dialog, class Values>
bool Edit(Dialog& dialog, Values& values, void (*copyDialog)(Dialog&, const Values&),
          void (*copyValues)(Values&, const Dialog&))
{
    // Has to come before DoModal, whose first exchange loads the dialog's members into the
    // controls.
    copyDialog(dialog, values);
    // Cancel, and a dialog that could not be created (-1), both leave the values untouched.
    if (dialog.DoModal() != IDOK)
        return false;
    copyValues(values, dialog);
    return true;
}

}  // namespace

// Returns true only when a dialog was closed with OK, even if nothing was changed in it; a type
// with no dialog here gives false.
bool ProtocolSettingsValues::editSettings(int type, CItemPropertiesDlg* owner, MonitorItemWrapper* wrapper)
{
    typedef ProtocolSettingsValues V;
    switch (type) {
    case ItemHttp:
    case ItemHttps: {
        CPageSettingsDlg dialog;
        dialog.setOwner(owner);
        // Only this dialog needs the item itself, for its Snapshot button; the others work on the
        // values alone.
        dialog.setWrapper(wrapper);
        // The template arguments name destination first: the first function fills the dialog from
        // the values, the second fills the values from the dialog.
        return Edit(dialog, *this, &CopyHttp<CPageSettingsDlg, V>, &CopyHttp<V, CPageSettingsDlg>);
    }
    case ItemSmtp: {
        CSmtpSettingsDlg dialog;
        return Edit(dialog, *this, &CopySmtp<CSmtpSettingsDlg, V>, &CopySmtp<V, CSmtpSettingsDlg>);
    }
    case ItemPop3: {
        CPop3SettingsDlg dialog;
        return Edit(dialog, *this, &CopyPop3<CPop3SettingsDlg, V>, &CopyPop3<V, CPop3SettingsDlg>);
    }
    case ItemFtp: {
        CFtpSettingsDlg dialog;
        return Edit(dialog, *this, &CopyFtp<CFtpSettingsDlg, V>, &CopyFtp<V, CFtpSettingsDlg>);
    }
    default:
        return false;
    }
}

// Overwrites only the members that belong to the type. After an SMTP read, an HTTP read on the
// same object leaves user and password holding the SMTP log-in.
void ProtocolSettingsValues::readProtocol(MonitorItemSettings& item, int type)
{
    switch (type) {
    case ItemHttp:
    case ItemHttps: {
        const HttpSettings& http = item.getHttp();
        searchText = http.searchText.c_str();
        caseSensitive = http.caseSensitive;
        saveSuccessful = http.saveSuccessfulPages;
        saveFailed = http.saveFailedPages;
        break;
    }
    case ItemSmtp: {
        const SmtpSettings& smtp = item.getSmtp();
        to = smtp.to.c_str();
        from = smtp.from.c_str();
        subject = smtp.subject.c_str();
        body = smtp.body.c_str();
        user = smtp.authUser.c_str();
        password = smtp.authPassword.c_str();
        // No dialog changes this flag, so it stays as read until writeProtocol.
        smtpAuth = smtp.reservedFlag;
        break;
    }
    case ItemPop3: {
        const Pop3Settings& pop3 = item.getPop3();
        user = pop3.userName.c_str();
        password = pop3.password.c_str();
        headerOnly = pop3.headerOnly;
        headerSearch = pop3.headerSearchText.c_str();
        bodySearch = pop3.bodySearchText.c_str();
        break;
    }
    case ItemFtp: {
        const FtpSettings& ftp = item.getFtp();
        user = ftp.userName.c_str();
        password = ftp.password.c_str();
        downloadLocal = ftp.downloadLocalFile.c_str();
        downloadRemote = ftp.downloadRemoteFile.c_str();
        uploadLocal = ftp.uploadLocalFile.c_str();
        uploadRemote = ftp.uploadRemoteFile.c_str();
        break;
    }
    default:
        break;
    }
}

// Changes only the settings block of the given type and does not save the item; that is left to
// the caller.
void ProtocolSettingsValues::writeProtocol(MonitorItemSettings& item, int type, bool withSmtpAuth) const
{
    switch (type) {
    case ItemHttp:
    case ItemHttps: {
        HttpSettings& http = item.getHttp();
        // The comparison turns the check state into a plain flag: 0 gives false, any other value
        // true.
        http.caseSensitive = caseSensitive != 0;
        http.saveFailedPages = saveFailed != 0;
        http.saveSuccessfulPages = saveSuccessful != 0;
        http.searchText = (LPCTSTR)searchText;
        break;
    }
    case ItemSmtp: {
        SmtpSettings& smtp = item.getSmtp();
        smtp.body = (LPCTSTR)body;
        // When withSmtpAuth is false the item keeps its own flag, whatever smtpAuth holds here.
        if (withSmtpAuth)
            smtp.reservedFlag = smtpAuth != 0;
        smtp.from = (LPCTSTR)from;
        smtp.authPassword = (LPCTSTR)password;
        smtp.subject = (LPCTSTR)subject;
        smtp.to = (LPCTSTR)to;
        smtp.authUser = (LPCTSTR)user;
        break;
    }
    case ItemPop3: {
        Pop3Settings& pop3 = item.getPop3();
        // Written whatever headerOnly says, so a disabled body search keeps its text in the item
        // too.
        pop3.bodySearchText = (LPCTSTR)bodySearch;
        pop3.headerSearchText = (LPCTSTR)headerSearch;
        pop3.password = (LPCTSTR)password;
        pop3.headerOnly = headerOnly != 0;
        pop3.userName = (LPCTSTR)user;
        break;
    }
    case ItemFtp: {
        FtpSettings& ftp = item.getFtp();
        ftp.downloadLocalFile = (LPCTSTR)downloadLocal;
        ftp.downloadRemoteFile = (LPCTSTR)downloadRemote;
        ftp.password = (LPCTSTR)password;
        ftp.uploadLocalFile = (LPCTSTR)uploadLocal;
        ftp.uploadRemoteFile = (LPCTSTR)uploadRemote;
        ftp.userName = (LPCTSTR)user;
        break;
    }
    // Any other type leaves the item unchanged.
    default:
        break;
    }
}
