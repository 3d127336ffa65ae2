// The name a damaged file is kept under: never one that is taken, however many copies were kept
// before, and the next number after an unbroken run (the program's settings files); and the
// bounded copies of damaged statistics that the item store keeps.
#include "orv/gtest.h"

#include <set>
#include <string>
#include <vector>

#include "ItemFiles.h"
#include "Monitor/FileIo.h"

using itemtest::pathExists;
using itemtest::writeBytes;

namespace {

// Copies kept already: 1 stands for ".damaged", n >= 2 for ".damaged-n".
std::set<int> runOf(int from, int to)
{
    std::set<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers.insert(n);
    return numbers;
}

std::set<int> joined(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

std::string keptName(const std::string& path, int n)
{
    return n == 1 ? path + ".damaged" : path + ".damaged-" + std::to_string(n);
}

}  // namespace

TEST(FileIoAsideName, NeverATakenNameWhateverTheCount)
{
    const struct {
        const char* name;
        std::set<int> kept;
        int expected;   // the number of the name given; 0: any free one
    } cases[] = {
        {"none kept", {}, 1},
        {"one kept", {1}, 2},
        {"up to 99 kept", runOf(1, 99), 100},
        {"up to 300 kept", runOf(1, 300), 301},
        {"the second removed", joined({1}, runOf(3, 40)), 2},
        // where the user removed some, one of the free numbers (the look-up does not visit each)
        {"a gap after 4", joined(runOf(1, 4), runOf(6, 9)), 0},
        {"a gap after 7", joined(runOf(1, 7), runOf(9, 20)), 0},
        {"numbered ones without the first", runOf(2, 5), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = itemtest::scratch(std::string("aside_") + std::to_string(&c - cases)) + "\\profile.cfg";
        writeBytes(path, "sound");
        for (int n : c.kept)
            writeBytes(keptName(path, n), "kept " + std::to_string(n));
        const std::string name = FileIo::asideName(path);
        EXPECT_FALSE(pathExists(name)) << name << " is taken: a kept copy would be written over";
        if (c.expected != 0)
            EXPECT_EQ(keptName(path, c.expected), name);
        else
            EXPECT_EQ(0u, name.rfind(path + ".damaged-", 0)) << name;
    }
}

// A damaged file kept aside: at most three copies, the newest with the highest number, wherever
// the user removed some; one equal to the newest copy is not kept twice.
TEST(FileIoSetAside, KeepsTheNewestThreeInOrderAndNoneTwice)
{
    const struct {
        const char* name;
        std::set<int> kept;         // copies there before, each holding "kept N"
        bool sameAsNewest;          // the file holds what the newest copy holds
        std::vector<std::string> after;   // what copies 1, 2, 3 hold after ("" for none)
        int keptAs;
    } cases[] = {
        {"none kept", {}, false, {"file", "", ""}, 1},
        {"one kept", {1}, false, {"kept 1", "file", ""}, 2},
        {"two kept", {1, 2}, false, {"kept 1", "kept 2", "file"}, 3},
        {"three kept: the oldest goes", {1, 2, 3}, false, {"kept 2", "kept 3", "file"}, 3},
        {"the second removed", {1, 3}, false, {"kept 1", "kept 3", "file"}, 3},
        {"the first removed", {2, 3}, false, {"kept 2", "kept 3", "file"}, 3},
        {"the same as the newest", {1, 2, 3}, true, {"kept 1", "kept 2", "kept 3"}, 3},
        {"the same as the only one", {1}, true, {"kept 1", "", ""}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = itemtest::scratch(std::string("set_aside_") + std::to_string(&c - cases)) + "\\statistics.cfg";
        for (int n : c.kept)
            writeBytes(keptName(path, n), "kept " + std::to_string(n));
        writeBytes(path, c.sameAsNewest ? "kept " + std::to_string(*c.kept.rbegin()) : std::string("file"));
        std::string keptAs;
        ASSERT_TRUE(FileIo::setAside(path, 3, keptAs));
        EXPECT_FALSE(pathExists(path));
        EXPECT_EQ(keptName(path, c.keptAs), keptAs);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(c.after[n - 1].empty() ? "<missing>" : c.after[n - 1], itemtest::readBytes(keptName(path, n))) << n;
        EXPECT_FALSE(pathExists(keptName(path, 4)));
    }
}
