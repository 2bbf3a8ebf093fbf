/*
 * Looks up a corps' rules in the default rule set and builds a category's caption.
 */
#include "pay.h"

namespace tolvo {

const CorpsRules* RulesFor(int corpsCode) { return DefaultRules().corpsRules(corpsCode); }

std::string CategoryCaption(int category) { return "الصنف : " + std::to_string(category); }

}  // namespace tolvo
