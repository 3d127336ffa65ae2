// The history's pieces against a plain list of records: whatever mix of messages is recorded and
// however many of the oldest are dropped, every way of reading it gives the entries recorded.
#include "orv/gtest.h"

#include <deque>
#include <iterator>
#include <random>
#include <string>

#include "Monitor/ResultHistory.h"

namespace {

// Feeds the same records to a ResultHistory and to a std::deque, drops the oldest from both in
// step, and compares the two. expectHistory walks and probes the history and hands pairs to
// expectSame, with recordOf first turning a Fields view into a record. ASSERT macros leave only
// the function they stand in, so callers wrap these helpers in ASSERT_NO_FATAL_FAILURE where a
// mismatch must end the test. Probes draw from the caller's generator, so a check on a filled
// history also shifts the random steps after it.
void expectSame(const ResultRecord& expected, const ResultRecord& actual, const std::string& where)
{
    ASSERT_EQ(expected.time, actual.time) << where;
    ASSERT_EQ(expected.code, actual.code) << where;
    ASSERT_EQ(expected.responseMs, actual.responseMs) << where;
    ASSERT_EQ(expected.ok, actual.ok) << where;
    ASSERT_EQ(expected.message, actual.message) << where;
}

ResultRecord recordOf(const ResultHistory::Fields& f)
{
    ResultRecord r;
    r.time = f.time;
    r.code = f.code;
    // Pointer and length together keep a NUL in the text: "nul\0inside" arrives as 10 bytes, where
    // the pointer alone would stop after 3.
    r.message.assign(f.text, f.size);
    r.responseMs = f.responseMs;
    r.ok = f.ok;
    return r;
}

// Every reader: forward and backward iteration, random access from either end, differences and
// order of iterators, the fields in place, the first and last, a copy.
void expectHistory(const std::deque<ResultRecord>& model, const ResultHistory& history, std::mt19937& random)
{
    ASSERT_EQ(model.size(), history.size());
    ASSERT_EQ(model.empty(), history.empty());
    ASSERT_EQ(static_cast<std::ptrdiff_t>(model.size()), history.end() - history.begin());
    ASSERT_EQ(static_cast<std::ptrdiff_t>(model.size()), std::distance(history.begin(), history.end()));
    std::size_t i = 0;
    for (ResultHistory::const_iterator it = history.begin(); it != history.end(); ++it, ++i)
        ASSERT_NO_FATAL_FAILURE(expectSame(model[i], *it, "forward " + std::to_string(i)));
    ASSERT_EQ(model.size(), i);
    ResultHistory::const_iterator back = history.end();
    // The test reads k before lowering it, so with 3 entries the body sees 2, 1, 0, and with none
    // it does not run. A condition of k >= 0 would always hold for an unsigned type.
    for (std::size_t k = model.size(); k-- > 0;) {
        --back;
        ASSERT_EQ(model[k].time, back->time) << "backward " << k;
        ASSERT_EQ(model[k].message, back->message) << "backward " << k;
    }
    ASSERT_TRUE(back == history.begin());
    i = 0;
    history.forEach([&](const ResultHistory::Fields& f) {
        expectSame(model[i], recordOf(f), "in place " + std::to_string(i));
        ++i;
    });
    ASSERT_EQ(model.size(), i);
    // The rest needs at least one entry: there is no first or last to compare, and random() % 0 is
    // undefined.
    if (model.empty())
        return;
    expectSame(model.front(), history.front(), "front");
    expectSame(model.back(), history.back(), "back");
    expectSame(model.front(), recordOf(history.oldest()), "oldest");
    for (int probe = 0; probe < 20; ++probe) {
        const std::size_t a = random() % model.size();
        // b may equal the size, so from may be end(): it is then compared and subtracted but not
        // dereferenced. a always names an entry.
        const std::size_t b = random() % (model.size() + 1);
        const ResultHistory::const_iterator at = history.begin() + static_cast<std::ptrdiff_t>(a);
        const ResultHistory::const_iterator from = history.end() - static_cast<std::ptrdiff_t>(model.size() - b);
        ASSERT_NO_FATAL_FAILURE(expectSame(model[a], *at, "at " + std::to_string(a)));
        ASSERT_NO_FATAL_FAILURE(expectSame(model[a], history[a], "index " + std::to_string(a)));
        ASSERT_EQ(static_cast<std::ptrdiff_t>(b) - static_cast<std::ptrdiff_t>(a), from - at);
        ASSERT_EQ(a < b, at < from);
        ASSERT_EQ(a == b, at == from);
        // Where b < a the unsigned difference wraps and the cast turns it back into a negative
        // step: a = 5, b = 2 gives -3, so operator+ is tried backward too.
        ASSERT_TRUE(at + static_cast<std::ptrdiff_t>(b - a) == from) << a << " to " << b;
        if (b < model.size()) {
            ASSERT_EQ(model[b].time, from->time);
        }
    }
    const ResultHistory copy(history);
    ASSERT_EQ(model.size(), copy.size());
    i = 0;
    for (const ResultRecord& r : copy) {
        ASSERT_NO_FATAL_FAILURE(expectSame(model[i], r, "copy " + std::to_string(i)));
        ++i;
    }
}

TEST(ResultHistory, ReadsBackWhatWasRecordedAcrossPiecesAndDrops)
{
    const std::string beyondAPiece(ResultHistory::kPieceBytes + 100, 'L');
    const struct {
        const char* name;
        int distinctMessages;     // messages drawn from so many (0: each one new)
        int beyondAPieceEvery;    // every so many entries, a message longer than a piece (0: none)
        // With 10, about 1200 of the 12000 steps drop and 10800 record, leaving roughly 9600
        // entries; with 50 the history stays short.
        int dropPercent;          // of the steps, the oldest entry dropped
    } cases[] = {
        {"a few repeating messages", 3, 0, 10},
        {"every message new", 0, 0, 10},
        {"many messages, more than a piece shares", 40, 0, 30},
        {"messages longer than a piece among them", 5, 97, 20},
        {"dropped as fast as recorded", 2, 0, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(20261216);
        std::deque<ResultRecord> model;
        ResultHistory history;
        for (int step = 0; step < 12000; ++step) {
            // An empty model always records, so pop_front is not called with nothing to drop.
            if (!model.empty() && static_cast<int>(random() % 100) < c.dropPercent) {
                model.pop_front();
                history.pop_front();
            } else {
                ResultRecord r;
                // Each seventh step lies 3000000000 s earlier, so times run out of order, go
                // negative (step 0 gives -1300000000) and jump by more than a signed 32-bit
                // difference can hold.
                r.time = 1700000000 + step * 60 - (step % 7 == 0 ? 3000000000LL : 0);
                r.code = static_cast<int>(random() % 600) - 100;
                r.responseMs = step % 11 == 0 ? -5 : static_cast<int>(random() % 5000);
                r.ok = random() % 3 != 0;
                // With no limit on distinct messages the step itself is the pick. Pick 3 gives
                // "reply 3xxx"; picks 4 and 14 leave the message empty, 9 and 19 take the one with
                // the NUL.
                const int pick = c.distinctMessages ? static_cast<int>(random() % c.distinctMessages) : step;
                if (c.beyondAPieceEvery && step % c.beyondAPieceEvery == 0)
                    r.message = beyondAPiece + std::to_string(step);
                else if (pick % 5 != 4)   // an empty message and one with a NUL among them
                    r.message = "reply " + std::to_string(pick) + std::string(pick % 23, 'x');
                else if (pick % 2)
                    r.message = std::string("nul\0inside", 10);
                model.push_back(r);
                history.push_back(r);
            }
            // Five checks a case, at steps 0, 3001, 6002, 9003 and 11999; the first sees a history
            // of one entry.
            if (step % 3001 == 0 || step == 11999) {
                ASSERT_NO_FATAL_FAILURE(expectHistory(model, history, random)) << "step " << step;
            }
        }
        // Dropped to nothing, then recorded again.
        while (!model.empty()) {
            model.pop_front();
            history.pop_front();
        }
        ASSERT_NO_FATAL_FAILURE(expectHistory(model, history, random));
        ASSERT_TRUE(history.begin() == history.end());
        ResultRecord again;
        again.time = 42;
        again.message = "again";
        model.push_back(again);
        history.push_back(again);
        ASSERT_NO_FATAL_FAILURE(expectHistory(model, history, random));
    }
}

// Moved, swapped, assigned and cleared histories keep their own entries.
TEST(ResultHistory, MovesSwapsAndClears)
{
    std::mt19937 random(7);
    std::deque<ResultRecord> modelA;
    std::deque<ResultRecord> modelB;
    ResultHistory a;
    ResultHistory b;
    // a takes 5000 entries and b each third one, 1667, so a mix-up of the two shows in the size
    // alone.
    for (int i = 0; i < 5000; ++i) {
        ResultRecord r;
        r.time = i;
        r.message = i % 2 ? "Success" : "Connection failed with error code: 10061";
        modelA.push_back(r);
        a.push_back(r);
        if (i % 3 == 0) {
            modelB.push_back(r);
            b.push_back(r);
        }
    }
    a.swap(b);
    ASSERT_NO_FATAL_FAILURE(expectHistory(modelB, a, random));
    ASSERT_NO_FATAL_FAILURE(expectHistory(modelA, b, random));
    ResultHistory moved(std::move(b));
    ASSERT_NO_FATAL_FAILURE(expectHistory(modelA, moved, random));
    // a still holds the 1667 entries it got in the swap, so the assignment has to replace them,
    // not add to them.
    a = moved;
    ASSERT_NO_FATAL_FAILURE(expectHistory(modelA, a, random));
    a.clear();
    ASSERT_NO_FATAL_FAILURE(expectHistory(std::deque<ResultRecord>(), a, random));
    ASSERT_NO_FATAL_FAILURE(expectHistory(modelA, moved, random)) << "a copy shares nothing with its source";
}

}  // namespace
