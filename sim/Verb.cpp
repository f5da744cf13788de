/*
 * Keeps the list of verbs that registration objects add to, and builds the validator for options
 * that take a duration.
 */
#include "sim/Verb.h"

#include <cmath>
#include <sstream>

namespace sim {

static std::vector<VerbDefinition>& registry()
{
    // Built on first use, so a registration in another file works whatever order the static
    // objects are initialised in.
    static std::vector<VerbDefinition> definitions;
    return definitions;
}

const std::vector<VerbDefinition>& verbs()
{
    return registry();
}

CLI::Validator secondsUpTo(double most)
{
    std::ostringstream range;
    range << "SECONDS in [0, " << most << "]";
    return CLI::Validator([most](std::string& text) {
        double seconds = 0;
        std::istringstream reading(text);
        reading >> seconds;
        // The number must be followed by nothing but blanks: "5 " passes, "5s" does not.
        bool whole = reading && (reading >> std::ws).eof();
        if (whole && std::isfinite(seconds) && seconds >= 0 && seconds <= most)
            return std::string();
        std::ostringstream expected;
        expected << "wants a number of seconds from 0 to " << most << ", not '" << text << "'";
        return expected.str();
    }, range.str());
}

VerbRegistration::VerbRegistration(VerbDefinition definition)
{
    registry().push_back(std::move(definition));
}

}
