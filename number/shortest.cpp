/*
 * Out-of-line entry points for shortest texts: doubles through std::to_chars in fixed notation,
 * exact figures through the inline writer.
 */
#include "shortest.h"

#include <charconv>

namespace tolvo {

std::string ShortestText(double x)
{
    char buf[400];  // a fixed-point double needs at most 330 characters
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

char* WriteShortest(char* dst, Money m) { return shortest::Write(dst, m); }

void AppendShortest(std::string& out, Money m)
{
    // More than the writer's 24 characters, for its stores past the end.
    char buf[32];
    out.append(buf, static_cast<std::size_t>(WriteShortest(buf, m) - buf));
}

}  // namespace tolvo
