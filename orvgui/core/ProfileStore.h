// The GUI's own settings: seventeen text values at fixed positions (ProfileIndex), stored in
// profile.cfg in the data folder, and the visible list columns parsed from position 3.
//
// profile.cfg holds the values in position order, each followed by '|'; position 3 holds column
// ids each followed by '~'. The format has no escaping, so a value holding '|' (or '~', outside
// position 3) would shift every later value on the next load: the setters refuse such values.
//
// Every call through instance() holds the store's lock for that one call:
//     ProfileStore::instance()->getInt(ProfileTimeUnit)
//
// The file is written through a new file put in its place, so a crash never leaves it cut short.
// Only a file that does not exist is a first run: a file that exists but cannot be read at
// start-up (held for a moment by a scanner or a backup, a folder in its place) or holds no usable
// setting (empty, cut to a byte, other bytes) is logged, the defaults stand in with the first run
// over, and it is never written back unless a setting is changed in this run. When a held file can
// be read again by then, only the values changed are written into what it holds: the user's
// settings are not replaced by defaults. A file larger than kMaxFileBytes is not taken at all and
// left alone the same way. A file cut short is logged, and the settings it lacks take their
// defaults; a damaged value (text where a number belongs) falls back to its default alone, and is
// logged. A damaged file that is written over, or one still unreadable when a changed setting is
// saved, is moved aside whole first, as profile.cfg.damaged; one that cannot be moved aside (held
// open by another program) is not written over. Both are logged. A folder in the file's place is
// not the program's: it is logged and never touched. The program's
// shut-down writes the file only when a value changed (or there was none): saveChanges.
//
// Column ids that name no column are left out of the column list when it is read (logged); a list
// left with none gives the default columns.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

// Positions of the settings.
enum ProfileIndex : int {
    ProfileUnused = 0,
    ProfileLargeButtons = 1,
    ProfileFirstRun = 2,
    ProfileColumns = 3,
    ProfileStartWithWindows = 4,
    ProfileStartHidden = 5,
    ProfileMinimizeToTray = 6,
    ProfileRunAsService = 7,
    ProfileUseProxy = 8,
    ProfileProxyAddress = 9,
    ProfileProxyUser = 10,
    ProfileProxyPassword = 11,
    ProfileProxyPort = 12,
    ProfileColumnPadding = 13,
    ProfileMenuAnimation = 14,
    ProfileTheme = 15,
    ProfileTimeUnit = 16,   // non-zero: response times in milliseconds
    ProfileValueCount = 17
};

class ProfileStore {
public:
    // Holds the store's lock for the life of one call made through it.
    class Access {
    public:
        explicit Access(ProfileStore* store) : store_(store) { EnterCriticalSection(&store_->lock_); }
        ~Access() { LeaveCriticalSection(&store_->lock_); }
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;
        ProfileStore* operator->() const { return store_; }

    private:
        ProfileStore* store_;
    };

    // What instance() returns: each -> makes one locked call.
    class Guard {
    public:
        explicit Guard(ProfileStore* store) : store_(store) {}
        Access operator->() const { return Access(store_); }

    private:
        ProfileStore* store_;
    };

    // The texts of refused values, for the dialogs to show: a separator, a value too long.
    static const char kRefusedValue[];
    static const char kTooLongValue[];
    // What a load reads at most, and the most visible columns taken from the list. No value may
    // be longer than kMaxValueBytes, so seventeen of them always fit within what a load reads.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;
    static constexpr std::size_t kMaxValueBytes = 2048;
    static constexpr std::size_t kMaxColumns = 256;

    // The process-wide store, loaded from the data folder on the first call and saved at program
    // exit. Made on the GUI thread at start-up, before any other thread runs.
    static Guard instance();
    // The folder (ending in a backslash) the process-wide store uses; call before instance().
    // Without it the store uses the user's application-data folder + "Orvane\".
    static void setDataFolder(const std::string& folder);

    // A store on the file (Windows path), loaded now; saved as saveChanges does when destroyed.
    explicit ProfileStore(const std::string& path);
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // The value at the position; "" beyond the stored values.
    std::string getString(int position) const;
    // atoi of the value ("" and other non-numbers read as 0).
    int getInt(int position) const;
    // Replaces the value; false (nothing changed, logged) for a position beyond the stored values
    // or a text the file cannot hold (isStorable): a separator, or one longer than kMaxValueBytes.
    bool setString(int position, const std::string& text);
    bool setInt(int position, long value);
    // Whether the text can be stored at the position: no '|', no '~' outside position 3, and
    // no longer than kMaxValueBytes.
    static bool isStorable(int position, const std::string& text);
    // Why the text cannot be stored there (kRefusedValue or kTooLongValue); null when it can.
    static const char* refusal(int position, const std::string& text);
    // Whether a value read from the file can be the setting's: a number where one belongs.
    static bool isSound(int position, const std::string& value);
    // Whether the position holds free text (which any bytes can pass for).
    static bool isText(int position);

    std::vector<int> getColumns() const;
    // Replaces the visible-column list; it reaches the file when the store is destroyed.
    void setColumns(const std::vector<int>& columns);

    // Writes profile.cfg now (positions 0 to 16, the column list as setColumns left it); false when it could not be written, or when the
    // file could not be read at load and no value was changed since (it is left as it is).
    bool save() const;
    // What the program's shut-down calls: writes profile.cfg (as save does) only when a value or
    // the column list was changed since the load and not saved since, or when there was no file;
    // true when it wrote.
    bool saveChanges() const;
    // The load found the file but could not read it whole (unreadable, or too large).
    bool unreadable() const { return unreadable_; }
    // The load found the file damaged: no usable setting, cut short, a damaged value, too large.
    bool damaged() const { return damaged_; }

    static std::string defaultValue(int position);
    const std::string& filePath() const { return path_; }

private:
    void load();
    void readColumns();
    enum ReadOutcome { ReadDone, ReadMissing, ReadFailed, ReadTooLarge, ReadNothingUsable };
    // Reads the file's values into values (untouched unless ReadDone), damaged ones replaced by
    // their stand-ins (and logged when logDamage; damaged tells whether there were any); error:
    // the system's code of a failed read. ReadNothingUsable: the file holds no value that can be
    // told from damage, so none of it is taken.
    ReadOutcome readValues(std::vector<std::string>& values, bool logDamage, bool& damaged, DWORD& error) const;
    // What stands in for a value the file lacks or holds damaged: the default, except that a file
    // that exists is never a first run.
    std::string standIn(int position) const;

    std::string path_;
    std::vector<std::string> values_;
    CRITICAL_SECTION lock_;
    std::vector<int> columns_;
    bool unreadable_;
    bool folder_;    // a folder stands in the file's place
    bool existed_;   // the load found a file
    mutable bool damaged_;   // the file is damaged: it is kept beside when written over
    bool changed_;   // a value or the column list was changed since the load
    std::vector<bool> changedAt_;   // per position (the column list at ProfileColumns)
    mutable bool savedClean_;   // saved, and nothing changed since
};
