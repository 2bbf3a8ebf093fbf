# Writes the built-in rules file into a C++ source as one string.
file(READ ${IN} content)
file(WRITE ${OUT} "// Generated from rules_builtin.json at build time.\n#include <string_view>\nnamespace tolvo {\nextern const std::string_view kBuiltinRulesText;\nconst std::string_view kBuiltinRulesText = R\"tolvo_rules(${content})tolvo_rules\";\n}\n")
