/*
 * Checks a pointer and logs a warning when it is null, leaving the caller to act on the returned
 * result.
 */
#include "framework/ui/MAssert.h"

#include "engine/core/Log.h"

namespace M::MAssert {

bool AssertNotNull(const void* value, const std::string& className, const std::string& methodName,
                   const std::string& message, std::source_location where) {
    if (value) return true;
    Engine::Log::Warning("[" + className + "] " + methodName + "() : " + message + "\nFile -> " +
                         where.file_name() + " (" + std::to_string(where.line()) + ")");
    return false;
}

} // namespace M::MAssert
