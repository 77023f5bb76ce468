#pragma once
// Shortest text of a float that reads back the same ("1.5", "2", "0.1").
#include <charconv>
#include <string>

namespace M::detail {
inline std::string ShortFloat(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
} // namespace M::detail
