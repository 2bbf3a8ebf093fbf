// A FILE that hands out a text in chunks of a chosen size and can fail with
// EIO after a given number of bytes: refill boundaries and read failures on demand.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace tolvo::calc::test {

struct ChunkedInput {
    std::string data;
    std::size_t chunk = 7;
    std::size_t failAt = std::string::npos;
    std::size_t pos = 0;
};

// The FILE reads `in`, which must outlive it.
inline std::FILE* Open(ChunkedInput& in)
{
    cookie_io_functions_t io{};
    io.read = [](void* c, char* buf, std::size_t size) -> ssize_t {
        auto* s = static_cast<ChunkedInput*>(c);
        if (s->pos >= s->failAt) {
            errno = EIO;
            return -1;
        }
        const std::size_t n =
            std::min({size, s->chunk, s->data.size() - s->pos, s->failAt - s->pos});
        std::memcpy(buf, s->data.data() + s->pos, n);
        s->pos += n;
        return static_cast<ssize_t>(n);
    };
    return fopencookie(&in, "r", io);
}

}  // namespace tolvo::calc::test
