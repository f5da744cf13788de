#include "sim/Verb.h"

#include <iostream>

namespace sim {

static std::vector<VerbDefinition>& registry()
{
    static std::vector<VerbDefinition> definitions;
    return definitions;
}

const std::vector<VerbDefinition>& verbs()
{
    return registry();
}

VerbRegistration::VerbRegistration(VerbDefinition definition)
{
    registry().push_back(std::move(definition));
}

void printError(const std::string& message)
{
    std::cerr << "tessaline-sim: error: " << message << "\n";
}

}
