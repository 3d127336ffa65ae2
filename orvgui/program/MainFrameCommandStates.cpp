/*
 * Turns a selection into lists of command id and enabled flag, and tells which commands a modal
 * dialog blocks. Each list starts as a table of ids sharing one flag; the menu and tool bar lists
 * then append or override the entries with rules of their own. Nothing is kept between calls, so a
 * list holds only for the selection it was built from.
 */
#include "MainFrameCommandStates.h"

#include "Monitor/MonitorItemSettings.h"
#include "resource.h"

namespace {

// ids the menus' and the tool bar's rules name that no menu or bar holds: they are set all the
// same, so that a profile that has them sees the same states
const UINT kUnusedMenuIds[] = {32802, 32803};
const UINT kUnusedToolBarIds[] = {32784, 32773};
const UINT kUnusedContextIds[] = {32859};

}  // namespace

std::vector<CommandState> MainFrameCommandStates::menuItems(bool bEnable, const CommandSelection& selection)
{
    std::vector<CommandState> states;
    const UINT ids[] = {ID_PROPERTIES, ID_DELETE,        ID_SUSPEND,  ID_ACTIVATE,        kUnusedMenuIds[0],
                        kUnusedMenuIds[1], ID_CLEAR_STATS, ID_RESET_ALARM, ID_VIEW_LOG, ID_LAST_RESPONSE,
                        ID_REPORT_MANAGER, ID_DEFAULT_REPORT};
    for (UINT id : ids)
        states.push_back({id, bEnable});
    // Testing selected first keeps a type left in an unselected record from counting. With bEnable
    // false and a selected HTTP row, this entry is true while the twelve before it are false.
    states.push_back({ID_LAST_PAGE, selection.selected && (selection.type == ItemHttp || selection.type == ItemHttps)});
    return states;
}

std::vector<CommandState> MainFrameCommandStates::toolBar(bool bEnable, const CommandSelection& selection,
                                                          std::size_t itemCount)
{
    std::vector<CommandState> states;
    const UINT ids[] = {ID_PROPERTIES_TB,     ID_DELETE_TB,     kUnusedToolBarIds[0], ID_RUN_NOW_TB,
                        ID_CLEAR_STATS_TB,    ID_VIEW_LOG_TB,   ID_REPORT_MANAGER_TB, ID_DEFAULT_REPORT_TB,
                        ID_ACTIVATE_TB,       ID_SUSPEND_TB,    kUnusedToolBarIds[1]};
    for (UINT id : ids)
        states.push_back({id, bEnable});
    // Changes entries already in the list; an id missing from the table above is silently passed
    // over.
    auto set = [&](UINT id, bool on) {
        for (CommandState& state : states)
            if (state.id == id)
                state.enabled = on;
    };
    // Skipped when bEnable is false, or a suspended item would turn Activate back on. With bEnable
    // true, a suspended item gives Activate on, Suspend off and Run now off.
    if (selection.selected && bEnable) {
        set(ID_ACTIVATE_TB, !selection.active);
        set(ID_SUSPEND_TB, selection.active);
        set(ID_RUN_NOW_TB, runNowEnabled(selection));
    }
    states.push_back({ID_RUN_ALL_TB, itemCount > 0});
    return states;
}

std::vector<CommandState> MainFrameCommandStates::contextMenu(bool bSelected)
{
    std::vector<CommandState> states;
    // ID_CTX_RUN_ALL is not in this table, so the selection does not decide its state here.
    const UINT ids[] = {ID_CTX_ACTIVATE, ID_CTX_CLEAR_STATS, ID_CTX_DELETE,  ID_CTX_PROPERTIES,
                        kUnusedContextIds[0], ID_CTX_RUN_NOW, ID_CTX_SUSPEND};
    for (UINT id : ids)
        states.push_back({id, bSelected});
    return states;
}

bool MainFrameCommandStates::runNowEnabled(const CommandSelection& selection)
{
    // Does not look at selected: a default CommandSelection yields true, so callers check for a
    // row first, as toolBar does.
    return selection.active && !selection.busy;
}

bool MainFrameCommandStates::refusedWhileModal(UINT id)
{
    // The same action has a separate id in each menu or bar, and each must be listed: an id not
    // found here is let through.
    static const UINT kRefused[] = {
        // tool bar
        ID_RUN_ALL_TB, ID_ACTIVATE_TB, ID_CLEAR_STATS_TB, ID_VIEW_LOG_TB, ID_REPORT_MANAGER_TB, ID_DEFAULT_REPORT_TB,
        ID_NEW_ITEM_TB, ID_PROPERTIES_TB, ID_DELETE_TB, ID_RUN_NOW_TB, ID_SUSPEND_TB,
        // menus (and their keys)
        ID_SEND_FEEDBACK, ID_NEW_ITEM, ID_PROPERTIES, ID_DELETE, ID_SUSPEND, ID_ACTIVATE, ID_CLEAR_STATS,
        ID_RESET_ALARM, ID_RESET_ALL_ALARMS, ID_VIEW_LOG, ID_LAST_RESPONSE, ID_LAST_PAGE, ID_CUSTOMIZE_COLUMNS,
        ID_PREFERENCES, ID_INTERNET_OPTIONS, ID_REPORT_MANAGER, ID_DEFAULT_REPORT, ID_HELP_TOPICS, ID_APP_ABOUT_ITEM,
        // the list's context menu
        ID_CTX_PROPERTIES, ID_CTX_DELETE, ID_CTX_RUN_NOW, ID_CTX_RUN_ALL, ID_CTX_SUSPEND, ID_CTX_ACTIVATE,
        ID_CTX_CLEAR_STATS, ID_UNIT_SECONDS, ID_UNIT_MILLISECONDS,
        // the tray menu
        ID_TRAY_RUN_ALL,
    };
    for (UINT refused : kRefused)
        if (refused == id)
            return true;
    return false;
}
