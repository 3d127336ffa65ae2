// Text forms of the values in options.cfg and statistics.cfg.
//
// Numbers are read by their decimal prefix (leading blanks, an optional sign, the digits up to
// the first other character; 0 when there are none), so hand-edited or damaged values still load.
//
// Separators inside texts: a value must not hold '|', a recipient '$' or a blank, a history
// message '^' or ']'. Such characters (and the escape character itself) are written as kEscape
// followed by two upper-case hex digits, and every text is decoded the same way when read. Texts
// without them are written byte for byte, so files of older versions read and write unchanged.
// Every value therefore reads back byte for byte, however often it is loaded and saved (an empty
// recipient excepted: it names nobody and is dropped).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Monitor/MonitorItemSettings.h"

class ValueCodec {
public:
    static const char kEscape = '\x1b';

    static std::int64_t readDecimal(const std::string& text);
    static std::int64_t readDecimal(const char* text, std::size_t size);
    static int readInt(const std::string& text);
    static int readInt(const char* text, std::size_t size);
    static bool readFlag(const std::string& text);
    static std::string writeInt(std::int64_t value);
    static std::string writeFlag(bool value);

    // A plain text value: escapes '|'.
    static std::string encodeText(const std::string& text);
    // Undoes every escape; an escape character not followed by two hex digits stays as it is.
    static std::string decodeText(const std::string& text);

    // Each recipient followed by '$', its blanks escaped. Reading trims each piece to its first
    // blank-delimited word, drops empty pieces and ignores text after the last '$'.
    static std::string encodeRecipients(const std::vector<std::string>& recipients);
    static std::vector<std::string> decodeRecipients(const std::string& value);

    // time^code^message^responseMs^ok^] per entry, oldest first. Text after the last ']' is
    // ignored; missing fields of an entry read as 0 or empty. A piece without a single caret is
    // no entry (no save writes one): it is skipped, and counted in skipped when given.
    static std::string encodeHistory(const MonitorItemSettings::History& history);
    static MonitorItemSettings::History decodeHistory(const std::string& value,
                                                      std::size_t* skipped = nullptr);
    // The same from bytes held elsewhere: nothing of the text is copied whole.
    static MonitorItemSettings::History decodeHistory(const char* text, std::size_t size,
                                                      std::size_t* skipped = nullptr);
    // The shortest entry a save writes: "0^0^^0^0^]".
    static const std::size_t kShortestHistoryEntry = 10;
    // Why a history text cannot be one a save wrote, judged by its entries alone: "" when it
    // can. Its entries take fewer bytes than a save writes each (a file made of empty entries
    // would cost many times its size as records).
    static std::string historyDamage(const std::string& value);
    static std::string historyDamage(const char* text, std::size_t size);
    // The same for a history text of size bytes that holds that many entries.
    static std::string historyDamage(std::size_t entries, std::size_t size);
    // Appends the entry whose text (the bytes before its ']') is given to history; false, and
    // nothing appended, for a piece without a caret (no entry).
    static bool decodeHistoryEntry(const char* text, std::size_t size, MonitorItemSettings::History& history);
    // Appends one entry in the form above: a history written entry by entry is byte for byte
    // the history written whole.
    static void appendHistoryEntry(std::string& out, const ResultRecord& record);
    static void appendHistoryEntry(std::string& out, const ResultHistory::Fields& entry);
    // The bytes appendHistoryEntry writes for the record.
    static std::size_t historyEntryBytes(const ResultRecord& record);
    static std::size_t historyEntryBytes(const ResultHistory::Fields& entry);
    // Decimal digits, with a leading '-' when negative.
    static void appendInt(std::string& out, std::int64_t value);

private:
    // Entries of a history text (pieces with a caret), and pieces without one.
    static void countHistory(const char* text, std::size_t size, std::size_t& entries, std::size_t& skipped);
    static std::string escape(const std::string& text, const char* specials);
};
