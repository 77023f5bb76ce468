#pragma once
// The registry of component types by name. It lets prefab files name
// component types and lets Instantiate copy components it only knows by
// their base class. Register a type with ComponentRegistry::Register<T>()
// (engine/core/Serialize.h) from the module's registration function.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Component;
class GameObject;
class Object;

// Original → copy, for the references inside an instantiated hierarchy.
using RemapTable = std::unordered_map<const Object*, Object*>;

// State of one prefab or data file being read.
struct ReadContext {
    std::string file;        // for messages
    std::string objectPath;  // object being read ("" at the root)
    std::string component;   // component type being read
    std::vector<std::string> errors;
    // Reference fixups, run once the whole object tree exists.
    std::vector<std::function<void()>> fixups;
    // Resolves a path relative to the prefab root; null when not found.
    std::function<GameObject*(const std::string&)> findObject;

    void Error(const std::string& field, const std::string& message);
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<void(Component&, const nlohmann::json&, ReadContext&)> read;
    std::function<void(const Component&, Component&, const RemapTable&)> copy;
    std::function<void(const Component&, nlohmann::json&)> write;
};

class ComponentRegistry {
public:
    static void Add(ComponentType type);
    static const ComponentType* Find(const std::string& name);
    static std::vector<std::string> Names();
    template <class T> static void Register();  // in Serialize.h

private:
    static std::unordered_map<std::string, ComponentType>& Table();
};

// Registers the components of engine/core (Transform, ...). Called by every Runtime.
void RegisterCoreComponents();

} // namespace Engine
