/*
 * Holds the table through which component types are found by name, and builds the located messages
 * that a read collects in its ReadContext.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Serialize.h"
#include "engine/core/Transform.h"

namespace Engine {

void ReadContext::Error(const std::string& field, const std::string& message) {
    std::string where = file;
    where += ": object '" + (objectPath.empty() ? std::string("<root>") : objectPath) + "'";
    if (!component.empty()) where += ", component '" + component + "'";
    if (!field.empty()) where += ", field '" + field + "'";
    errors.push_back(where + ": " + message);
}

// Built on first use, so types can be added at any point of start-up.
std::unordered_map<std::string, ComponentType>& ComponentRegistry::Table() {
    static std::unordered_map<std::string, ComponentType> t;
    return t;
}

void ComponentRegistry::Add(ComponentType type) {
    std::string n = type.name;
    // A name added again replaces the earlier entry. The key is copied beforehand because type is
    // moved from here.
    Table()[n] = std::move(type);
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    auto& t = Table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [n, _] : Table()) out.push_back(n);
    // The hash map has no dependable order; sorting gives a stable list.
    std::sort(out.begin(), out.end());
    return out;
}

void RegisterCoreComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register<Transform>();
}

} // namespace Engine
