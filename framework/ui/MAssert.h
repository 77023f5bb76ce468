#pragma once
// MAssert: the framework's soft assertions. They never throw; a failed check
// writes one warning naming the calling class and method and the source line.
#include <source_location>
#include <string>

namespace M::MAssert {

// Warns "[Class] Method() : message\nFile -> file (line)" when value is null.
// Returns whether the value was set.
bool AssertNotNull(const void* value, const std::string& className, const std::string& methodName,
                   const std::string& message, std::source_location where = std::source_location::current());

} // namespace M::MAssert
