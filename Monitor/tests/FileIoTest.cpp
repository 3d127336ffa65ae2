// The name a damaged file is kept under: never one that is taken, however many copies were kept
// before, and the next number after an unbroken run (the program's settings files); and the
// bounded copies of damaged statistics that the item store keeps, none ever written over; and a
// save to a path believed free that leaves a file another program put there meanwhile.
#include "orv/gtest.h"

#include <set>
#include <string>
#include <vector>

#include <windows.h>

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
// the user removed some; one equal to any copy is not kept twice.
TEST(FileIoSetAside, KeepsTheNewestThreeInOrderAndNoneTwice)
{
    const struct {
        const char* name;
        std::set<int> kept;         // copies there before, each holding "kept N"
        int sameAs;                 // the copy whose bytes the file holds (0: none)
        std::vector<std::string> after;   // what copies 1, 2, 3 hold after ("" for none)
        int keptAs;
    } cases[] = {
        {"none kept", {}, 0, {"file", "", ""}, 1},
        {"one kept", {1}, 0, {"kept 1", "file", ""}, 2},
        {"two kept", {1, 2}, 0, {"kept 1", "kept 2", "file"}, 3},
        {"three kept: the oldest goes", {1, 2, 3}, 0, {"kept 2", "kept 3", "file"}, 3},
        {"the second removed", {1, 3}, 0, {"kept 1", "kept 3", "file"}, 3},
        {"the first removed", {2, 3}, 0, {"kept 2", "kept 3", "file"}, 3},
        {"the same as the newest", {1, 2, 3}, 3, {"kept 1", "kept 2", "kept 3"}, 3},
        {"the same as the only one", {1}, 1, {"kept 1", "", ""}, 1},
        {"the same as the older of two", {1, 2}, 1, {"kept 1", "kept 2", ""}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = itemtest::scratch(std::string("set_aside_") + std::to_string(&c - cases)) + "\\statistics.cfg";
        for (int n : c.kept)
            writeBytes(keptName(path, n), "kept " + std::to_string(n));
        writeBytes(path, c.sameAs ? "kept " + std::to_string(c.sameAs) : std::string("file"));
        std::string keptAs;
        ASSERT_TRUE(FileIo::setAside(path, 3, keptAs));
        EXPECT_FALSE(pathExists(path));
        EXPECT_EQ(keptName(path, c.keptAs), keptAs);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(c.after[n - 1].empty() ? "<missing>" : c.after[n - 1], itemtest::readBytes(keptName(path, n))) << n;
        EXPECT_FALSE(pathExists(keptName(path, 4)));
    }
}

// A copy that another program holds open (so that it can neither go nor move) is never written
// over: each new copy goes past the highest number there is, and once the hold ends the next
// set-aside brings the copies back to the bound, the newest last.
TEST(FileIoSetAside, NeverWritesOverACopyAnotherProgramHolds)
{
    const std::string path = itemtest::scratch("set_aside_held") + "\\statistics.cfg";
    for (int n = 1; n <= 3; ++n)
        writeBytes(keptName(path, n), "kept " + std::to_string(n));
    HANDLE held = CreateFileA(keptName(path, 1).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    for (const char* file : {"file A", "file B"}) {
        writeBytes(path, file);
        std::string keptAs;
        ASSERT_TRUE(FileIo::setAside(path, 3, keptAs)) << file;
        EXPECT_EQ(file, itemtest::readBytes(keptAs));
    }
    EXPECT_EQ("file A", itemtest::readBytes(keptName(path, 4)));
    EXPECT_EQ("file B", itemtest::readBytes(keptName(path, 5)));
    CloseHandle(held);
    writeBytes(path, "file C");
    std::string keptAs;
    ASSERT_TRUE(FileIo::setAside(path, 3, keptAs));
    EXPECT_EQ(keptName(path, 3), keptAs);
    const char* const after[] = {"file A", "file B", "file C"};
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(after[n - 1], itemtest::readBytes(keptName(path, n))) << n;
    for (int n = 4; n <= 6; ++n)
        EXPECT_FALSE(pathExists(keptName(path, n))) << n;
}

// A save to a path its caller believes free does not replace a file that another program puts
// there while the save writes its temporary file: that file stays as it was written, the save
// fails with ERROR_ALREADY_EXISTS and leaves no temporary file. A save that may replace does.
TEST(FileIoReplaceContents, APathBelievedFreeKeepsAFileThatAppearedMeanwhile)
{
    for (FileIo::Existing existing : {FileIo::KeepExisting, FileIo::ReplaceExisting}) {
        const bool keep = existing == FileIo::KeepExisting;
        SCOPED_TRACE(keep ? "believed free" : "may replace");
        const std::string path = itemtest::scratch(keep ? "keep_existing" : "replace_existing") + "\\statistics.cfg";
        FileIo::Stamp written = FileIo::Stamp();
        const bool saved = FileIo::replaceContents(
            path,
            [&path](FileIo::Writer& out) {
                writeBytes(path, "theirs|");
                out.put("mine|", 5);
            },
            existing, &written);
        const DWORD error = GetLastError();
        EXPECT_EQ(!keep, saved);
        EXPECT_EQ(keep ? "theirs|" : "mine|", itemtest::readBytes(path));
        EXPECT_TRUE(FileIo::temporariesOf(path).empty());
        if (keep) {
            EXPECT_TRUE(error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) << error;
        } else {
            FileIo::Stamp now = FileIo::Stamp();
            ASSERT_TRUE(FileIo::stampOf(path, now));
            EXPECT_TRUE(now == written) << "the stamp of the file put in place is the one the path shows";
        }
    }
}
