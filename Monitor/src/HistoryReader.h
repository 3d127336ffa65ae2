// The history of statistics.cfg taken entry by entry as the load reads the file in pieces: the
// text is never held, only an entry cut between two pieces. It also judges the history as
// ValueCodec::historyDamage does (entries shorter than any a save writes) without the text, and
// stops taking entries as soon as they outnumber what the file's size can hold: a file made of
// empty entries costs no more than its size before it is set aside.
#pragma once

#include <string>

#include "Monitor/MonitorItemSettings.h"
#include "ValueFile.h"

class HistoryReader : public ValueFile::Reader {
public:
    HistoryReader();

    void begin(std::size_t fileBytes) override;
    void take(const char* data, std::size_t size) override;

    // Why the text taken cannot be a history a save wrote ("" when it can).
    std::string damage() const;
    // The entries taken (empty once damage() is known); the caller may move them out.
    MonitorItemSettings::History& history() { return history_; }
    // Pieces without a caret: no entries, not taken.
    std::size_t skipped() const { return skipped_; }
    // Gives the memory of the entries back.
    void clear();

private:
    void entry(const char* text, std::size_t size);

    MonitorItemSettings::History history_;
    // The start of an entry whose ']' is still to come.
    std::string carry_;
    std::size_t fileBytes_;
    std::size_t bytes_;
    std::size_t entries_;
    std::size_t skipped_;
    // Entries outnumbered the file's bytes at bytes stoppedBytes_ with stoppedEntries_ of them.
    bool stopped_;
    std::size_t stoppedEntries_;
    std::size_t stoppedBytes_;
};
