#pragma once
// One facility for enumeration member names, used for resource suffixes,
// translation names, prefab fields and the save store.
//
//   enum class ColorType : int32_t { Blue = 0, Red = 1 };
//   VW_ENUM_NAMES(ColorType, {ColorType::Blue, "Blue"}, {ColorType::Red, "Red"});
//
// EnumName(v) gives the member name ("" for a value with no member, like a
// cast integer); EnumParse<E>(text) the member, or nullopt.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

template <class E>
struct EnumInfo {
    static constexpr bool known = false;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && EnumInfo<E>::known;

template <NamedEnum E>
std::string EnumName(E v) {
    for (auto& [value, name] : EnumInfo<E>::Members())
        if (value == v) return std::string(name);
    return {};
}

template <NamedEnum E>
std::optional<E> EnumParse(std::string_view text) {
    for (auto& [value, name] : EnumInfo<E>::Members())
        if (name == text) return value;
    return std::nullopt;
}

template <NamedEnum E>
const std::vector<std::pair<E, std::string_view>>& EnumMembers() {
    return EnumInfo<E>::Members();
}

} // namespace Engine

// Must be used at global namespace scope.
#define VW_ENUM_NAMES(E, ...)                                                          \
    template <>                                                                        \
    struct Engine::EnumInfo<E> {                                                       \
        static constexpr bool known = true;                                            \
        static const std::vector<std::pair<E, std::string_view>>& Members() {          \
            static const std::vector<std::pair<E, std::string_view>> m{__VA_ARGS__};   \
            return m;                                                                  \
        }                                                                              \
    }
