// The history taken from the pieces of a load is the history taken from the whole text, wherever
// the pieces end (inside an entry, a field, an escape or right at a ']'), and judged as damage
// alike; a text of empty entries stops being taken as soon as it outnumbers the file's size.
#include "orv/gtest.h"

#include "HistoryReader.h"
#include "ValueCodec.h"

namespace {

std::string entriesOf(const MonitorItemSettings::History& history)
{
    std::string text;
    for (auto it = history.begin(); it != history.end(); ++it)
        text += std::to_string(it->time) + "," + std::to_string(it->code) + "," + it->message + "," +
                std::to_string(it->responseMs) + "," + (it->ok ? "1" : "0") + ";";
    return text;
}

TEST(HistoryReader, TakesTheEntriesOfTheWholeTextHoweverItIsCut)
{
    const std::string histories[] = {
        "",
        "1700000000^200^Success^312^1^]1700000060^1^Timed out^0^0^]",
        // an older file's ']' inside a message, pieces without a caret, text after the last ']'
        "]]5]1000^200^Success^312^1^]]x^]1700000000^1^Timed out [peer]^0^0^]tail^1",
        std::string("1^500^a\x1b" "5Eb\x1b" "5Dc^7^0^]2^200^") + std::string(300, 'm') + "^1^1^]",
        "^^^^^]^^^^^]^^^^^]",   // damage: entries shorter than any a save writes
        // damage that stops the reader before an entry whose caret comes in a later piece: the
        // damage names as many entries as in the whole text
        "^]^]^]^]^]^]^]^]^]^]ab^c]",
    };
    for (const std::string& text : histories) {
        std::size_t skipped = 0;
        const std::string whole = entriesOf(ValueCodec::decodeHistory(text, &skipped));
        const std::string damage = ValueCodec::historyDamage(text);
        for (std::size_t piece : {1, 2, 3, 7, 64}) {
            HistoryReader reader;
            reader.begin(text.size() + 20);
            for (std::size_t at = 0; at < text.size(); at += piece)
                reader.take(text.data() + at, std::min(piece, text.size() - at));
            EXPECT_EQ(damage, reader.damage()) << text << " in pieces of " << piece;
            if (damage.empty()) {
                EXPECT_EQ(whole, entriesOf(reader.history())) << text << " in pieces of " << piece;
                EXPECT_EQ(skipped, reader.skipped()) << text << " in pieces of " << piece;
            }
        }
    }
}

TEST(HistoryReader, StopsTakingEntriesThatOutnumberTheFilesSize)
{
    const std::string entry = "^]";
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += entry;
    HistoryReader reader;
    reader.begin(text.size() + 100);
    for (std::size_t at = 0; at < text.size(); at += 1000) {
        reader.take(text.data() + at, std::min<std::size_t>(1000, text.size() - at));
        // never more entries held than the file's size allows
        EXPECT_LE(reader.history().size(), (text.size() + 100) / ValueCodec::kShortestHistoryEntry) << at;
    }
    EXPECT_EQ(ValueCodec::historyDamage(text), reader.damage());
    EXPECT_NE("", reader.damage());
    EXPECT_EQ(0u, reader.history().size());
}

}  // namespace
