#pragma once

#include <functional>

namespace tolvo::ui {

// An event property: assignable at run time; empty means "no handler".
using Handler = std::function<void()>;

namespace detail {

// Calls a copy, so a handler that reassigns its own property while it runs stays valid.
inline void raise(const Handler& h)
{
    if (h) {
        Handler copy = h;
        copy();
    }
}

}  // namespace detail
}  // namespace tolvo::ui
