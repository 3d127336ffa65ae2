// The name a damaged file is kept under: never one that is taken, however many copies were kept
// before, and the next number after an unbroken run.
#include "orv/gtest.h"

#include <set>
#include <string>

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
