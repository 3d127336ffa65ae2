/*
 * Converts between a definition's name and its listed text, and vets new names. The three
 * conversions rest on the mark never being part of a real name, which nameError enforces.
 */
#include "ReportNames.h"

const char ReportNames::kDefaultMark[] = "(Default)";

std::string ReportNames::display(const std::string& name, bool isDefault)
{
    return isDefault ? name + kDefaultMark : name;
}

std::string ReportNames::plain(const std::string& display)
{
    // "Daily(Default)" gives "Daily"; a text without the mark comes back unchanged.
    const std::string::size_type mark = display.find(kDefaultMark);
    return mark == std::string::npos ? display : display.substr(0, mark);
}

bool ReportNames::isDefaultDisplay(const std::string& display)
{
    return display.find(kDefaultMark) != std::string::npos;
}

std::string ReportNames::nameError(const std::string& name, const std::vector<std::string>& existing,
                                   const std::string& own)
{
    // An empty name also ends here, as the search finds nothing in it.
    if (name.find_first_not_of(" \t") == std::string::npos)
        return "Please enter a name for your report";
    if (name.find(kDefaultMark) != std::string::npos)
        return std::string("A report name cannot contain \"") + kDefaultMark + "\"";
    // Must come before the duplicate scan, because existing includes the edited definition's own
    // name.
    if (name == own)
        return std::string();
    for (const std::string& other : existing)
        if (other == name)
            return "A report named \"" + name + "\" already exists";
    return std::string();
}
