// libFuzzer target for the rules reader (scripts/fuzz-rules.sh).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "rules_property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes are handed to CheckRulesText as the rules text, with no terminator added; an empty
    // answer means the property held.
    const std::string failure =
        tolvo::fuzz::CheckRulesText({reinterpret_cast<const char*>(data), size});
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        // Aborting makes libFuzzer keep this input as a crash, with the failure printed just
        // above.
        std::abort();
    }
    return 0;
}
