#pragma once
// "%7C" -> "|": the decoding of escapes in URI paths and query values.
#include <string>

namespace M::detail {

// False (out unspecified) when an escape is broken ("%4", "%zz").
bool PercentDecode(const std::string& in, std::string& out);

} // namespace M::detail
