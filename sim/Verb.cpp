#include "sim/Verb.h"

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

}
