/*
 * Joins strings into the support mail's subject and the pane's footer, keeping no state.
 */
#include "prefs/SupportText.h"

namespace tessaline::prefs {

std::string supportMailSubject(const std::string& version, const std::string& model, const std::string& systemVersion)
{
    return "Tessaline " + version + " - " + model + " : " + systemVersion;
}

std::string footerWithVersion(const std::string& footer, const std::string& version)
{
    std::string result;
    // The version is appended without being scanned, so a "$" inside it would stay.
    for (char c : footer) {
        if (c == '$')
            result += version;
        else
            result += c;
    }
    return result;
}

}
