#pragma once
// Typed values in the save store. Include only from .cpp files: it pulls in
// the JSON library.
//
//   Engine::SaveValue(store, "MainKey", mainData);          // true once on disk
//   std::optional<MainData> m = Engine::LoadValue<MainData>(store, "MainKey");
//   Engine::UpdateValue<std::vector<int>>(store, "Unlocks", {}, [](auto& v) { v.push_back(3); });
//
// Supported value types: bool, integers, float/double, std::string,
// enumerations (stored as their integer value; a member name is accepted on
// reading; a value that no member has is refused like a value of the wrong
// type; so is a number beyond a float's range), std::vector<T>, std::map<K, V>,
// and records that list their fields
// with `template <class V> void Reflect(V& v) { v("Name", field); ... }`.
// The representation of each is described in engine/save/SaveStore.h.
//
// LoadValue gives nullopt when the key is absent or its read failed, and also
// when the stored value as a whole cannot be read as T (not JSON, a list where
// a record belongs, ...); that case writes one error line naming the key, the
// stored shape and what did not fit, and leaves the stored value as it is (the
// next SaveValue of the key replaces it). Inside a value that can be read, a
// part that cannot (a list element, a map entry, a record field) costs that
// part alone: the element or entry is left out, the field keeps the default
// it had in `fallback`, and one error line names the key and what was
// dropped. A record's field that is missing from the stored object keeps the
// record's default; fields that the record does not know are ignored, so
// older and newer records read each other.
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

namespace SaveCodec {

using json = nlohmann::json;

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};

struct FieldProbe {
    template <class F> void operator()(const char*, F&) const {}
};
template <class T>
concept Record = std::is_class_v<T> && requires(T& t, FieldProbe& v) { t.Reflect(v); };

template <class T>
std::string Tag() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_enum_v<T>) return "enum";
    else if constexpr (std::is_integral_v<T>) return "int";
    else if constexpr (std::is_floating_point_v<T>) return "float";
    else if constexpr (std::is_same_v<T, std::string>) return "text";
    else if constexpr (IsVector<T>::value) return "list<" + Tag<typename T::value_type>() + ">";
    else if constexpr (IsMap<T>::value)
        return "map<" + Tag<typename T::key_type>() + "," + Tag<typename T::mapped_type>() + ">";
    else if constexpr (Record<T>) return "record";
    else static_assert(sizeof(T) == 0, "type not supported by the save store");
}

template <class T>
json Encode(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<int64_t>(v);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return v;
    } else if constexpr (IsVector<T>::value) {
        json a = json::array();
        for (auto& e : v) a.push_back(Encode(e));
        return a;
    } else if constexpr (IsMap<T>::value) {
        json a = json::array();
        for (auto& [k, e] : v) a.push_back(json::array({Encode(k), Encode(e)}));
        return a;
    } else if constexpr (Record<T>) {
        json o = json::object();
        auto put = [&o](const char* name, auto& f) { o[name] = Encode(f); };
        const_cast<T&>(v).Reflect(put);
        return o;
    } else {
        static_assert(sizeof(T) == 0, "type not supported by the save store");
    }
}

template <class I>
bool DecodeInteger(const json& j, I& out) {
    if (j.is_number_unsigned()) {
        // Above the signed range it is still a number: compare as unsigned.
        uint64_t u = j.get<uint64_t>();
        if (!std::in_range<I>(u)) return false;
        out = static_cast<I>(u);
        return true;
    }
    int64_t n;
    if (j.is_number_integer()) n = j.get<int64_t>();
    else if (j.is_number_float() && std::nearbyint(j.get<double>()) == j.get<double>() &&
             std::fabs(j.get<double>()) < 9.0e18)
        n = static_cast<int64_t>(j.get<double>());
    else return false;
    if (!std::in_range<I>(n)) return false;
    out = static_cast<I>(n);
    return true;
}

template <class E>
bool IsMember(E v) {
    for (auto& member : EnumMembers<E>())
        if (member.first == v) return true;
    return false;
}

// Decodes j into out; on failure returns false with `error` naming the place
// ("[2].CarType: expected a whole number"). out may be partly written then.
// With `dropped`, a list element, map entry or record field that cannot be
// read is noted there and left out (a field keeps the value it had in out)
// instead of failing the whole value.
template <class T>
bool Decode(const json& j, T& out, std::string& error, const std::string& at = "",
            std::vector<std::string>* dropped = nullptr) {
    auto fail = [&](const std::string& what) {
        error = at.empty() ? what : at + ": " + what;
        return false;
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return fail("expected true or false");
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        U n{};
        if constexpr (NamedEnum<T>) {
            if (j.is_string()) {
                auto m = EnumParse<T>(j.get<std::string>());
                if (!m) return fail("'" + j.get<std::string>() + "' is not a member");
                out = *m;
                return true;
            }
        }
        if (!DecodeInteger(j, n)) return fail("expected an enumeration value");
        if constexpr (NamedEnum<T>) {
            if (!IsMember(static_cast<T>(n))) return fail(std::to_string(n) + " is not a member");
        }
        out = static_cast<T>(n);
    } else if constexpr (std::is_integral_v<T>) {
        if (!DecodeInteger(j, out)) return fail("expected a whole number in range");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return fail("expected a number");
        // Beyond the type's range it would be infinite, and saved back as null.
        const T v = j.get<T>();
        if (!std::isfinite(v)) return fail("expected a number in range");
        out = v;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return fail("expected a text");
        out = j.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return fail("expected a list");
        T list;
        list.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e{};
            if (Decode(j[i], e, error, at + "[" + std::to_string(i) + "]", dropped)) list.push_back(std::move(e));
            else if (dropped) dropped->push_back(error);
            else return false;
        }
        out = std::move(list);
    } else if constexpr (IsMap<T>::value) {
        if (!j.is_array()) return fail("expected a list of [key, value] pairs");
        T map;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string here = at + "[" + std::to_string(i) + "]";
            typename T::key_type k{};
            typename T::mapped_type v{};
            bool ok = j[i].is_array() && j[i].size() == 2;
            if (!ok) error = here + ": expected a [key, value] pair";
            else ok = Decode(j[i][0], k, error, here + ".key", dropped) && Decode(j[i][1], v, error, here + ".value", dropped);
            if (ok) map[k] = std::move(v);
            else if (dropped) dropped->push_back(error);
            else return false;
        }
        out = std::move(map);
    } else if constexpr (Record<T>) {
        if (!j.is_object()) return fail("expected a record");
        T rec = out;
        bool ok = true;
        auto get = [&](const char* name, auto& f) {
            if (!ok) return;
            auto it = j.find(name);
            if (it == j.end()) return;
            auto kept = f;
            if (Decode(*it, f, error, at.empty() ? std::string(name) : at + "." + name, dropped)) return;
            f = std::move(kept);
            if (dropped) dropped->push_back(error);
            else ok = false;
        };
        rec.Reflect(get);
        if (!ok) return false;
        out = std::move(rec);
    } else {
        static_assert(sizeof(T) == 0, "type not supported by the save store");
    }
    return true;
}

} // namespace SaveCodec

template <class T>
bool SaveValue(SaveStore& store, const std::string& key, const T& value) {
    return store.Put(key, SaveCodec::Tag<T>(), SaveCodec::Encode(value).dump());
}

// Decodes a stored value as LoadValue does (with its log lines). `notes` are
// changes the caller already made to the JSON, reported in the same line.
template <class T>
std::optional<T> DecodeValue(const std::string& key, const std::string& type, const SaveCodec::json& j,
                             const T& fallback = T{}, std::vector<std::string> notes = {}) {
    std::string error;
    T value = fallback;
    const size_t given = notes.size();
    if (j.is_discarded()) {
        error = "the stored text is not JSON";
    } else if (SaveCodec::Decode(j, value, error, "", &notes)) {
        if (!notes.empty()) {
            std::string line = "[SaveStore] key \"" + key + "\" holds a " + type + " that reads only in part as " +
                               SaveCodec::Tag<T>() + " (";
            for (size_t i = 0; i < notes.size(); ++i)
                line += (i ? "; " : "") + notes[i] + (i < given ? "" : ", left out");
            Log::Error(line + "); using the rest");
        }
        return value;
    }
    Log::Error("[SaveStore] key \"" + key + "\" holds a " + type + " that cannot be read as " + SaveCodec::Tag<T>() +
               " (" + error + "); using the default for it");
    return std::nullopt;
}

// `fallback` is the starting point of a record (the defaults of fields that
// the stored record lacks or that cannot be read).
template <class T>
std::optional<T> LoadValue(const SaveStore& store, const std::string& key, const T& fallback = T{}) {
    auto stored = store.Get(key);
    if (!stored) return std::nullopt;
    return DecodeValue<T>(key, stored->type, SaveCodec::json::parse(stored->json, nullptr, false), fallback);
}

// Reads, changes and writes one key in one write transaction (see
// SaveStore::Update): `change` gets the stored value (its readable parts),
// or `absent` when the key is absent or holds nothing readable. Returns the
// value now on disk, or nullopt when it could not be saved (logged).
template <class T, class F>
std::optional<T> UpdateValue(SaveStore& store, const std::string& key, const T& absent, F change) {
    std::optional<T> result;
    auto written = store.Update(key, [&](const std::optional<SaveStore::StoredValue>& stored) {
        std::optional<T> value;
        if (stored) value = DecodeValue<T>(key, stored->type, SaveCodec::json::parse(stored->json, nullptr, false), absent);
        if (!value) value = absent;
        change(*value);
        result = std::move(value);
        return SaveStore::StoredValue{SaveCodec::Tag<T>(), SaveCodec::Encode(*result).dump()};
    });
    if (!written) return std::nullopt;
    return result;
}

} // namespace Engine
