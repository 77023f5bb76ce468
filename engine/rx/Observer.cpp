/*
 * Logs stream errors that no handler took, and wraps plain messages as exceptions so both kinds
 * travel as exception_ptr.
 */
#include "engine/rx/Observer.h"

#include "engine/core/Log.h"

#include <stdexcept>

namespace Engine::detail {

void ReportUnhandledStreamError(std::exception_ptr e) {
    try {
        // Rethrown to reach its what() text; a null pointer falls through to the plain line.
        if (e) std::rethrow_exception(e);
        Log::Error("Unhandled stream error");
    } catch (const std::exception& ex) {
        Log::Error(std::string("Unhandled stream error: ") + ex.what());
    } catch (...) {
        Log::Error("Unhandled stream error");
    }
}

std::exception_ptr MakeStreamError(const std::string& message) {
    return std::make_exception_ptr(std::runtime_error(message));
}

} // namespace Engine::detail
