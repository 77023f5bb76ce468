/*
 * Turns a type's Reflect member into JSON reading, JSON writing and field-by-field copying, all
 * chosen at compile time from the field's type. ReadFields, WriteFields and CopyFields each hand
 * Reflect a visitor, which passes every field to the matching ReadValue, WriteValue or CopyValue;
 * records, arrays and maps recurse from there. Reading has two phases: plain values are stored at
 * once, while object references are queued in the ReadContext as fixups that the caller must run
 * once the referenced objects exist. ComponentRegistry::Register and RegisterDataAsset wrap these
 * templates in type-erased functions.
 */
#pragma once
// Field-list driven reading, writing and copying of components and data
// records. Include only from .cpp files that register types: it pulls in the
// JSON library.
//
// Field values in JSON:
//   bool, numbers, strings            as themselves
//   named enumerations                 the member name (a number is accepted too)
//   Vector2/3/4                        [x, y(, z(, w))]
//   Quaternion                         [x, y, z] Euler degrees or [x, y, z, w]
//   Color                              [r, g, b(, a)] or "#RRGGBB(AA)"
//   Ref<GameObject> / Ref<Component>   {"ref": "Child/Path"} relative to the
//                                      prefab root ("" is the root), or null
//   std::shared_ptr<Asset type>        the resource path, or null
//   std::vector<X>                     an array
//   records with a Reflect member      an object of their fields
#include "engine/core/Asset.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Enum.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <type_traits>

namespace Engine {
namespace Serial {

using json = nlohmann::json;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T>
struct IsSharedAsset : std::false_type {};
// A shared_ptr counts only if it points to a type derived from Asset. Any other shared_ptr field
// ends in the static_assert of ReadValue and WriteValue.
template <class T>
struct IsSharedAsset<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Asset, T>> { using Target = T; };
template <class T>
struct IsStringMap : std::false_type {};
// Matches only maps keyed by std::string, because the keys become JSON object keys.
template <class V>
struct IsStringMap<std::map<std::string, V>> : std::true_type {};

// Stands in for a real visitor so that HasReflect can test whether a type's Reflect member accepts
// one. It is not run.
struct NullVisitor {
    template <class F> void operator()(const char*, F&) const {}
};
template <class T>
concept HasReflect = requires(T& t, NullVisitor& v) { t.Reflect(v); };

// ------------------------------------------------------------------ reading

template <class T> void ReadValue(const json& j, T& out, ReadContext& c, const std::string& field);

// Reads the fields that are present in the object. A missing field keeps the value it already has,
// so defaults come from the object's constructor. Names are collected during the visit so that
// keys matching no field, such as misspelt ones, can be reported afterwards, except those in
// ignore. Nested names are joined with dots: field "speed" under prefix "motor" is reported as
// "motor.speed".
template <class T>
void ReadFields(const json& j, T& obj, ReadContext& c, const std::string& prefix,
                const std::set<std::string>& ignore = {}) {
    if (!j.is_object()) { c.Error(prefix, "expected an object"); return; }
    std::set<std::string> known;
    auto visit = [&](const char* name, auto& f) {
        known.insert(name);
        auto it = j.find(name);
        if (it != j.end()) ReadValue(*it, f, c, prefix.empty() ? std::string(name) : prefix + "." + name);
    };
    obj.Reflect(visit);
    for (auto& [k, _] : j.items())
        if (!known.count(k) && !ignore.count(k)) c.Error(prefix.empty() ? k : prefix + "." + k, "no such field");
}

// Fails if the array length is outside minN to maxN or an element is not a number. Elements before
// the bad one have been written to out by then, so callers pass a scratch array and copy from it
// only on success.
inline bool ReadFloats(const json& j, float* out, size_t minN, size_t maxN, size_t& n) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    n = j.size();
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ParseHexColor(const std::string& s, Color& out);

// Picks the branch by type, and the order matters: bool is also an integral type, so it has to be
// tested before the whole numbers. A value of the wrong JSON kind is reported through the context
// and leaves out unchanged, so reading goes on and can collect several errors.
template <class T>
void ReadValue(const json& j, T& out, ReadContext& c, const std::string& field) {
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) out = j.get<bool>();
        else c.Error(field, "expected true or false");
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (NamedEnum<T>) {
            // Text is looked up by member name and ends here either way. A number falls through to
            // the integer case below, which also serves enumerations without names.
            if (j.is_string()) {
                auto v = EnumParse<T>(j.get<std::string>());
                if (v) out = *v;
                else c.Error(field, "'" + j.get<std::string>() + "' is not a member");
                return;
            }
        }
        if (j.is_number_integer()) out = static_cast<T>(j.get<int64_t>());
        else c.Error(field, "expected an enumeration member");
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_integer()) out = static_cast<T>(j.get<int64_t>());
        else if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<int64_t>(j.get<double>())))
            out = static_cast<T>(j.get<double>());
        else c.Error(field, "expected a whole number");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_number()) out = j.get<T>();
        else c.Error(field, "expected a number");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string()) out = j.get<std::string>();
        else c.Error(field, "expected a text");
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
        constexpr size_t N = T::length();
        float f[4];
        size_t n;
        if (ReadFloats(j, f, N, N, n)) for (size_t i = 0; i < N; ++i) out[static_cast<int>(i)] = f[i];
        else c.Error(field, "expected " + std::to_string(N) + " numbers");
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        float f[4];
        size_t n;
        if (!ReadFloats(j, f, 3, 4, n)) { c.Error(field, "expected 3 Euler angles or 4 quaternion numbers"); return; }
        // JSON holds x, y, z, w, but the glm constructor takes w first, hence f[3] in front. Four
        // numbers are normalised, so hand-written values need not have unit length.
        out = n == 3 ? EulerToQuaternion(Vector3(f[0], f[1], f[2])) : glm::normalize(Quaternion(f[3], f[0], f[1], f[2]));
    } else if constexpr (std::is_same_v<T, Color>) {
        if (j.is_string()) {
            if (!ParseHexColor(j.get<std::string>(), out)) c.Error(field, "expected a colour like \"#RRGGBB\"");
            return;
        }
        float f[4] = {0, 0, 0, 1};
        size_t n;
        if (ReadFloats(j, f, 3, 4, n)) out = Color(f[0], f[1], f[2], n == 4 ? f[3] : 1.0f);
        else c.Error(field, "expected [r, g, b] or [r, g, b, a]");
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if (j.is_null()) { out = nullptr; return; }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
            c.Error(field, "expected {\"ref\": \"path\"} or null");
            return;
        }
        // The target may not have been created yet when this field is read, so the lookup is
        // postponed. The fixup keeps the address of the field and of the context: both must stay
        // alive and in place until it has run.
        std::string path = j["ref"].get<std::string>();
        T* target = &out;
        ReadContext* ctx = &c;
        // Copied now because the context will have moved on to other objects by the time the fixup
        // runs. The fail helper puts these values back for the length of one report, so the error
        // names the object and component holding the reference.
        std::string where = c.objectPath, comp = c.component;
        c.fixups.push_back([=]() {
            GameObject* go = ctx->findObject ? ctx->findObject(path) : nullptr;
            auto fail = [&](const std::string& m) {
                std::string op = ctx->objectPath, cp = ctx->component;
                ctx->objectPath = where; ctx->component = comp;
                ctx->Error(field, m);
                ctx->objectPath = op; ctx->component = cp;
            };
            if (!go) { fail("broken reference: no object at '" + path + "'"); return; }
            if constexpr (std::is_same_v<Target, GameObject>) {
                *target = go;
            } else if constexpr (std::is_same_v<Target, Transform>) {
                *target = go->GetTransform();
            } else {
                // The path names only the object; which component is meant follows from the
                // field's type.
                Target* t = go->GetComponent<Target>();
                if (!t) { fail("broken reference: object '" + path + "' has no such component"); return; }
                *target = t;
            }
        });
    } else if constexpr (IsSharedAsset<T>::value) {
        using Target = typename IsSharedAsset<T>::Target;
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) { out = nullptr; return; }
        if (!j.is_string()) { c.Error(field, "expected a resource path"); return; }
        auto a = Resources::Load<Target>(j.get<std::string>());
        // A failed load is reported and also sets the field to null, unlike the wrong-kind errors,
        // which keep the old value.
        if (!a) c.Error(field, "asset not found: '" + j.get<std::string>() + "'");
        out = a;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) { c.Error(field, "expected an array"); return; }
        // Clearing first makes every element fresh, so fields missing in the JSON get defaults
        // instead of leftovers. The full size is set before any element is read because fixups
        // store element addresses, which a later reallocation would invalidate.
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) ReadValue(j[i], out[i], c, field + "[" + std::to_string(i) + "]");
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) { c.Error(field, "expected an object"); return; }
        out.clear();
        // References inside map values can be fixed up later because std::map does not move its
        // entries when others are added.
        for (auto& [k, v] : j.items()) ReadValue(v, out[k], c, field + "." + k);
    } else if constexpr (HasReflect<T>) {
        ReadFields(j, out, c, field);
    } else {
        // The condition depends on T, so it fires only when this branch is really chosen for a
        // type, not whenever the header is included.
        static_assert(sizeof(T) == 0, "field type not supported by Serialize.h");
    }
}

// ------------------------------------------------------------------ writing

template <class T> json WriteValue(const T& v);

template <class T>
json WriteFields(const T& obj) {
    json j = json::object();
    auto v = [&j](const char* n, auto& f) { j[n] = WriteValue(f); };
    // Reflect is not a const member, so constness is cast away to call it. The visitor only reads
    // the fields.
    const_cast<T&>(obj).Reflect(v);
    return j;
}

template <class T>
json WriteValue(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (NamedEnum<T>) {
            std::string n = EnumName(v);
            // A value without a member name is written as its number, which ReadValue accepts as
            // well.
            if (!n.empty()) return n;
        }
        return static_cast<int64_t>(v);
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
        json a = json::array();
        for (int i = 0; i < T::length(); ++i) a.push_back(v[i]);
        return a;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        // Always four numbers, so reading takes the quaternion case and no Euler conversion is
        // involved.
        return json::array({v.x, v.y, v.z, v.w});
    } else if constexpr (std::is_same_v<T, Color>) {
        return json::array({v.r, v.g, v.b, v.a});
    } else if constexpr (IsRef<T>::value) {
        auto* p = v.Get();
        if (!p) return nullptr;
        const GameObject* go;
        if constexpr (std::is_same_v<typename IsRef<T>::Target, GameObject>) go = p;
        else go = p->GetGameObject();
        return json{{"ref", go->GetTransform()->Path()}};
    } else if constexpr (IsSharedAsset<T>::value) {
        if (!v) return nullptr;
        // An asset without a resource path is written as a marker carrying its name, so the output
        // still shows that the field was set.
        if (v->ResourcePath().empty()) return "<runtime:" + v->Name() + ">";
        return v->ResourcePath();
    } else if constexpr (IsVector<T>::value) {
        json a = json::array();
        for (auto& e : v) a.push_back(WriteValue(e));
        return a;
    } else if constexpr (IsStringMap<T>::value) {
        json o = json::object();
        for (auto& [k, e] : v) o[k] = WriteValue(e);
        return o;
    } else if constexpr (HasReflect<T>) {
        return WriteFields(v);
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by Serialize.h");
    }
}

// ------------------------------------------------------------------ copying

template <class T> void CopyValue(const T& src, T& dst, const RemapTable& remap);

// Visits the source to collect the field addresses, then visits the destination and pairs them by
// position. Reflect must therefore pass the same fields in the same order for both objects, and
// pass the members themselves rather than temporaries. The cast from void pointer relies on this:
// a field listed for only one of them would shift every later pair onto the wrong type.
template <class T>
void CopyFields(const T& src, T& dst, const RemapTable& remap) {
    std::vector<const void*> ptrs;
    auto collect = [&ptrs](const char*, auto& f) { ptrs.push_back(&f); };
    const_cast<T&>(src).Reflect(collect);
    size_t i = 0;
    auto apply = [&](const char*, auto& f) {
        using F = std::remove_reference_t<decltype(f)>;
        CopyValue(*static_cast<const F*>(ptrs[i++]), f, remap);
    };
    dst.Reflect(apply);
}

template <class T>
void CopyValue(const T& src, T& dst, const RemapTable& remap) {
    if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        Target* p = src.Get();
        if (!p) { dst = src; return; }
        // The table maps originals to their copies. A reference to an object that was copied along
        // is redirected to its copy, while one to an outside object keeps pointing at the
        // original. If A refers to its child B and to a separate C, the copy of A refers to the
        // copy of B and to the same C.
        auto it = remap.find(static_cast<const Object*>(p));
        if (it == remap.end()) dst = src;
        else dst = T(dynamic_cast<Target*>(it->second));
    } else if constexpr (IsVector<T>::value) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) CopyValue(src[i], dst[i], remap);
    } else if constexpr (IsStringMap<T>::value) {
        dst.clear();
        for (auto& [k, v] : src) CopyValue(v, dst[k], remap);
    } else if constexpr (HasReflect<T>) {
        CopyFields(src, dst, remap);
    } else {
        // Plain assignment covers everything else. For an asset pointer this means that both
        // objects share one asset.
        dst = src;
    }
}

} // namespace Serial

// Fills in a ComponentType whose functions take a plain Component and cast it statically to T, so
// each must be given a component of exactly the registered type or one derived from it.
template <class T>
void ComponentRegistry::Register() {
    ComponentType t;
    t.name = T::TypeName();
    t.create = [] { return std::unique_ptr<Component>(new T()); };
    t.read = [](Component& c, const nlohmann::json& j, ReadContext& ctx) {
        // The "type" key is not a field of the component, so it is exempt from the unknown-field
        // check.
        Serial::ReadFields(j, static_cast<T&>(c), ctx, "", {"type"});
    };
    t.copy = [](const Component& s, Component& d, const RemapTable& r) {
        Serial::CopyFields(static_cast<const T&>(s), static_cast<T&>(d), r);
    };
    // Replaces the whole of j and writes no "type" key, so a caller that wants extra keys has to
    // add them afterwards.
    t.write = [](const Component& c, nlohmann::json& j) { j = Serial::WriteFields(static_cast<const T&>(c)); };
    Add(std::move(t));
}

// Registers a data-asset type (a ScriptableObject with a Reflect member) so
// that Resources::Load<T>(path) reads "<path>.asset" as JSON fields. Its
// Ref fields, {"ref": "Prefabs/..."}, are templates by resource path.
template <class T>
void RegisterDataAsset() {
    Resources::RegisterLoader(std::type_index(typeid(T)), {".asset"},
        [](const std::string& file, const std::string& resPath, std::string& error) -> std::shared_ptr<Asset> {
            std::string text;
            if (!Resources::ReadFile(file, text)) { error = "cannot read file"; return nullptr; }
            // With exceptions turned off, bad input gives a discarded value, which the next line
            // turns into an error text.
            nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
            if (j.is_discarded()) { error = file + ": not valid JSON"; return nullptr; }
            auto a = std::make_shared<T>();
            ReadContext ctx;
            ctx.file = resPath + ".asset";
            // A data asset has no object tree of its own: its references
            // name templates by their resource path.
            ctx.findObject = [](const std::string& path) { return Resources::LoadPrefab(path); };
            Serial::ReadFields(j, *a, ctx, "", {"type"});
            // Run while the asset and the context are still in scope, since the fixups point into
            // both. They can add errors too, which is why the check comes after them. A single
            // error rejects the whole asset, and only the first one is passed on.
            for (auto& f : ctx.fixups) f();
            if (!ctx.errors.empty()) { error = ctx.errors.front(); return nullptr; }
            return a;
        });
}

} // namespace Engine
