// The general-settings rules the properties page and the new-item wizard share: the check
// interval's bounds in every unit, the port a picked protocol takes, the captions of units and
// protocols and the cleaned address.
#include "orv/gtest.h"

#include "ItemSettingsRules.h"

namespace {

typedef ItemSettingsRules R;

TEST(ItemSettingsRules, TheIntervalIsAtLeast30SecondsAndAtMost24DaysInEveryUnit)
{
    const struct {
        long long frequency;
        int unit;
        const char* refusal;   // nullptr: kept
    } cases[] = {
        {29, UnitSeconds, R::kTooShort},
        {30, UnitSeconds, nullptr},
        {0, UnitSeconds, R::kTooShort},
        // zero in a larger unit used to pass, and the worker then checked without pause
        {0, UnitMinutes, R::kTooShort},
        {0, UnitHours, R::kTooShort},
        {0, UnitDays, R::kTooShort},
        {1, UnitMinutes, nullptr},
        {29, UnitMinutes, nullptr},
        {1, UnitHours, nullptr},
        {1, UnitDays, nullptr},
        // the upper bound, 24 days, in each unit
        {24, UnitDays, nullptr},
        {25, UnitDays, R::kTooLong},
        {576, UnitHours, nullptr},
        {577, UnitHours, R::kTooLong},
        {34560, UnitMinutes, nullptr},
        {34561, UnitMinutes, R::kTooLong},
        {2073600, UnitSeconds, nullptr},
        {2073601, UnitSeconds, R::kTooLong},
        // figures that overflow 32-bit seconds once multiplied
        {65535, UnitDays, R::kTooLong},
        {100000, UnitDays, R::kTooLong},
        {65535, UnitHours, R::kTooLong},
        {100000, UnitMinutes, R::kTooLong},
        {65535, UnitSeconds, nullptr},
        // a unit that matched no caption
        {30, 0, R::kNoUnit},
        {30, 5, R::kNoUnit},
        {-1, UnitSeconds, R::kTooShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frequency) + " in unit " + std::to_string(c.unit));
        const char* got = R::intervalError(c.frequency, c.unit);
        EXPECT_STREQ(c.refusal, got);
    }
    EXPECT_STREQ("You cannot select a frequency lower than 30 seconds.", R::kTooShort);
}

TEST(ItemSettingsRules, APickedProtocolTakesItsUsualPortAndPortKeepsTheTypedOne)
{
    const struct {
        int type;
        int port;
    } cases[] = {
        {ItemPing, 0}, {ItemHttp, 80}, {ItemHttps, 443}, {ItemSmtp, 25},
        {ItemPop3, 110}, {ItemFtp, 21}, {ItemPort, 8080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.port, R::defaultPort(c.type, 8080));
    }
}

TEST(ItemSettingsRules, EveryProtocolButPingTakesAPortFrom1To65535)
{
    const struct {
        int type;
        long long port;
        bool accepted;
        int stored;   // the port the item keeps when accepted
    } cases[] = {
        // a port above the old limit of 10000, as a database's
        {ItemPort, 27017, true, 27017},
        {ItemHttp, 10001, true, 10001},
        {ItemHttps, 8443, true, 8443},
        {ItemSmtp, 1, true, 1},
        {ItemPop3, 65535, true, 65535},
        {ItemFtp, 65536, false, 0},
        {ItemPort, 0, false, 0},
        {ItemHttp, -1, false, 0},
        {ItemPort, 4294967297LL, false, 0},
        // Ping has no port: whatever was typed or stored, its item keeps 0
        {ItemPing, 0, true, 0},
        {ItemPing, 8080, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " port " + std::to_string(c.port));
        EXPECT_EQ(c.accepted, R::portAccepted(c.type, c.port));
        if (c.accepted) {
            EXPECT_EQ(c.stored, R::storedPort(c.type, (int)c.port));
        }
    }
}

TEST(ItemSettingsRules, CaptionsMapToTheirNumbersExactly)
{
    const char* units[] = {"Seconds", "Minutes", "Hours", "Days"};
    for (int u = 1; u <= 4; ++u) {
        EXPECT_EQ(units[u - 1], R::unitCaption(u));
        EXPECT_EQ(u, R::unitFromCaption(units[u - 1]));
    }
    const char* types[] = {"Ping", "HTTP (Page download)", "HTTPS (Secure page download)", "SMTP", "POP3", "FTP", "Port"};
    for (int t = 0; t <= 6; ++t) {
        EXPECT_EQ(types[t], R::typeCaption(t));
        EXPECT_EQ(t, R::typeFromCaption(types[t]));
    }
    // texts that match no caption
    const struct {
        const char* text;
        int unit;
        int type;
    } misses[] = {{"", 0, -1}, {"seconds", 0, -1}, {"HTTP", 0, -1}, {"Ping ", 0, -1}, {"Weeks", 0, -1}};
    for (const auto& m : misses) {
        SCOPED_TRACE(m.text);
        EXPECT_EQ(m.unit, R::unitFromCaption(m.text));
        EXPECT_EQ(m.type, R::typeFromCaption(m.text));
    }
}

TEST(ItemSettingsRules, EverySpaceLeavesTheAddress)
{
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {" www.example.com ", "www.example.com"},
        {"www.exa mple.com", "www.example.com"},
        {"http://host/a b/c", "http://host/ab/c"},
        {"   ", ""},
        {"host\tname", "host\tname"},   // only the space character
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kept, R::withoutSpaces(c.typed)) << c.typed;
}

}  // namespace
