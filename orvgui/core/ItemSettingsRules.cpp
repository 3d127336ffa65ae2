/*
 * Maps units and types to captions and back, gives default ports and checks a check interval. The
 * functions keep no state of their own. Captions are looked up through GuiStrings in both
 * directions, so text shown to the user is recognised again when it is read back.
 */
#include "ItemSettingsRules.h"

#include "GuiStrings.h"

const char ItemSettingsRules::kTooShort[] = "You cannot select a frequency lower than 30 seconds.";
const char ItemSettingsRules::kTooLong[] = "You cannot select a frequency higher than 24 days.";
const char ItemSettingsRules::kNoUnit[] = "Please choose the unit of the frequency.";

std::string ItemSettingsRules::unitCaption(int unit)
{
    return GuiStrings::text((int)unitCaptionId(unit));
}

std::string ItemSettingsRules::typeCaption(int type)
{
    return GuiStrings::text((int)typeCaptionId(type));
}

int ItemSettingsRules::unitFromCaption(const std::string& text)
{
    // The comparison is exact: a difference in case or an extra blank gives 0.
    for (int unit = UnitSeconds; unit <= UnitDays; ++unit)
        if (unitCaption(unit) == text)
            return unit;
    return 0;
}

int ItemSettingsRules::typeFromCaption(const std::string& text)
{
    for (int type = ItemPing; type <= ItemPort; ++type)
        if (typeCaption(type) == text)
            return type;
    return -1;
}

int ItemSettingsRules::defaultPort(int type, int currentPort)
{
    switch (type) {
    case ItemPing: return 0;
    case ItemHttp: return 80;
    case ItemHttps: return 443;
    case ItemSmtp: return 25;
    case ItemPop3: return 110;
    case ItemFtp: return 21;
    default: return currentPort;
    }
}

const char* ItemSettingsRules::intervalError(long long frequency, int unit)
{
    if (unit < UnitSeconds || unit > UnitDays)
        return kNoUnit;
    // a frequency beyond any sane figure is refused before it is multiplied
    if (frequency > kMaxIntervalSeconds)
        return kTooLong;
    // 25 days passes the first bound as the plain number 25, but is 2,160,000 seconds here and
    // exceeds 2,073,600. 29 seconds is too short, 1 minute passes, and zero or a negative
    // frequency falls under the minimum.
    const long long seconds = ::intervalSeconds(frequency, unit);
    if (seconds < kMinIntervalSeconds)
        return kTooShort;
    if (seconds > kMaxIntervalSeconds)
        return kTooLong;
    return nullptr;
}

std::string ItemSettingsRules::withoutSpaces(const std::string& address)
{
    std::string cleaned;
    for (char c : address)
        if (c != ' ')
            cleaned += c;
    return cleaned;
}
