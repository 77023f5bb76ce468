#pragma once
// The full name of a C++ type in the framework's dotted form
// ("M::MCoroutineManager" becomes "M.MCoroutineManager").
#include <string>
#include <typeinfo>

namespace M::detail {
std::string DottedTypeName(const std::type_info& type);
}
