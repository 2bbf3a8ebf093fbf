/*
 * Looks up a corps's rules in the default rule set. A corps code with no rules gets a performance
 * ceiling of 40.
 */
#include "pay.h"

namespace tolvo {

const CorpsRules* RulesFor(int corpsCode) { return DefaultRules().corpsRules(corpsCode); }

int PerformanceCeilingFor(int corpsCode, int category)
{
    const CorpsRules* r = RulesFor(corpsCode);
    return r ? r->ceilingFor(category) : 40;
}

std::string CategoryCaption(int category) { return "الصنف : " + std::to_string(category); }

}  // namespace tolvo
