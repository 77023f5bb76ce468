/*
 * Builds a tree of template objects from a .prefab JSON file, and writes a tree back out as JSON
 * text for debugging. BuildPrefab parses the file and hands the top node to MakeNode, which
 * creates or copies an object and lets ReadNode apply its keys; ReadNode calls MakeNode again for
 * children. Problems are collected in one shared ReadContext instead of stopping the walk, and
 * BuildPrefab discards the whole tree if there were any. The hex colour parser and the
 * registration of the text loader stand apart from this path.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Serialize.h"

#include <filesystem>

namespace Engine {

namespace {
using json = nlohmann::json;

// Declared ahead because MakeNode and ReadNode call each other.
void ReadNode(const json& j, GameObject* go, ReadContext& c, int depth);

// Returns null only when the "prefab" key cannot be resolved. The cause is then already in c, so
// callers may ignore the result and rely on BuildPrefab to fail the load. defaultName is used only
// for a node that is not a copy.
GameObject* MakeNode(const json& j, Transform* parent, ReadContext& c, const std::string& defaultName, int depth) {
    Scene* templates = Runtime::Current().TemplateScene();
    GameObject* go = nullptr;
    if (j.contains("prefab")) {
        if (!j["prefab"].is_string()) { c.Error("prefab", "expected a resource path"); return nullptr; }
        std::string other = j["prefab"].get<std::string>();
        if (depth > 16) { c.Error("prefab", "prefabs nest too deep (a cycle?)"); return nullptr; }
        GameObject* tmpl = Resources::LoadPrefab(other);
        if (!tmpl) { c.Error("prefab", "prefab not found or broken: '" + other + "'"); return nullptr; }
        // The copy is made before ReadNode runs, so the node's remaining keys act as overrides on
        // top of what the other prefab set.
        go = detail::InstantiateInto(tmpl, parent, templates);
    } else {
        go = GameObject::Create(defaultName, templates);
        if (parent) go->GetTransform()->SetParent(parent, false);
    }
    ReadNode(j, go, c, depth);
    return go;
}

void ReadNode(const json& j, GameObject* go, ReadContext& c, int depth) {
    // An array or a plain value gets this far because contains("prefab") is false for anything but
    // a JSON object. The check comes before objectPath is changed, so leaving early needs no
    // restore.
    if (!j.is_object()) { c.Error("", "expected an object node"); return; }
    static const std::set<std::string> keys = {"name", "active", "layer", "tag", "position", "rotation", "scale",
                                               "transform", "components", "children", "prefab"};
    for (auto& [k, _] : j.items())
        if (!keys.count(k)) c.Error(k, "unknown key");
    // The name is applied before the object path is worked out, so that later messages for this
    // node show the new name.
    if (auto it = j.find("name"); it != j.end()) {
        if (it->is_string()) go->SetName(it->get<std::string>());
        else c.Error("name", "expected a text");
    }
    std::string savedPath = c.objectPath;
    c.objectPath = go->GetTransform()->Parent() ? go->GetTransform()->Path() : "";
    if (!c.objectPath.empty()) {
        // Paths in messages are relative to the prefab root.
        auto slash = c.objectPath.find('/');
        // Cuts off the root's name: "Enemy/Arm/Hand" becomes "Arm/Hand". The root itself has no
        // parent and gives an empty path.
        c.objectPath = slash == std::string::npos ? "" : c.objectPath.substr(slash + 1);
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (it->is_boolean()) go->SetActive(it->get<bool>());
        else c.Error("active", "expected true or false");
    }
    if (auto it = j.find("layer"); it != j.end()) {
        // A number must lie in 0 to 31; a text must be a name that NameToLayer knows, with a
        // negative result meaning unknown.
        if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32) go->SetLayer(it->get<int>());
        else if (it->is_string() && Layers::NameToLayer(it->get<std::string>()) >= 0)
            go->SetLayer(Layers::NameToLayer(it->get<std::string>()));
        else c.Error("layer", "unknown layer " + it->dump());
    }
    if (auto it = j.find("tag"); it != j.end() && it->is_string()) go->SetTag(it->get<std::string>());
    Transform* t = go->GetTransform();
    // Handled before position, rotation and scale, and before the children, because the Transform
    // object itself may be swapped here. Whatever comes later has to work on the new one.
    if (auto it = j.find("transform"); it != j.end()) {
        // Without a "type" text the plain Transform is meant, so the entry can also just set
        // fields on the existing transform.
        std::string type = it->is_object() && it->contains("type") && (*it)["type"].is_string()
                               ? (*it)["type"].get<std::string>() : std::string("Transform");
        const ComponentType* ct = ComponentRegistry::Find(type);
        if (!ct) {
            c.Error("transform", "unknown transform type '" + type + "'");
        } else {
            if (type != t->GetTypeName()) {
                auto made = ct->create();
                // Ownership leaves made only after the cast succeeded; otherwise made still frees
                // the component. t is fetched again after the swap, since the old pointer no
                // longer belongs to this object.
                auto* nt = dynamic_cast<Transform*>(made.get());
                if (!nt) { c.Error("transform", "'" + type + "' is not a transform"); }
                else { made.release(); go->ReplaceTransform(std::unique_ptr<Transform>(nt)); t = go->GetTransform(); }
            }
            c.component = type;
            ct->read(*t, *it, c);
            c.component.clear();
        }
    }
    {
        Vector3 v;
        Quaternion q;
        if (auto it = j.find("position"); it != j.end()) { Serial::ReadValue(*it, v, c, "position"); t->SetLocalPosition(v); }
        // Starts from the current rotation, as the line below does for scale, so a copied node
        // hands ReadValue its inherited value and not a default.
        if (auto it = j.find("rotation"); it != j.end()) { q = t->LocalRotation(); Serial::ReadValue(*it, q, c, "rotation"); t->SetLocalRotation(q); }
        if (auto it = j.find("scale"); it != j.end()) { v = t->LocalScale(); Serial::ReadValue(*it, v, c, "scale"); t->SetLocalScale(v); }
    }
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) c.Error("components", "expected an array");
        else
            for (auto& cj : *it) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    // A bad entry is recorded and skipped, so one load can report the errors of
                    // several components.
                    c.Error("components", "each component needs a \"type\"");
                    continue;
                }
                std::string type = cj["type"].get<std::string>();
                const ComponentType* ct = ComponentRegistry::Find(type);
                if (!ct) { c.Error("components", "unknown component type '" + type + "'"); continue; }
                // A node copied from another prefab keeps its components: the
                // entry then sets fields of the existing one of that type.
                Component* comp = nullptr;
                // Without "prefab" the search is skipped, so two entries of the same type give two
                // components, as two colliders on one object need.
                if (j.contains("prefab"))
                    for (auto& ex : go->Components())
                        if (ex->GetTypeName() == type) { comp = ex.get(); break; }
                if (!comp) comp = go->AddComponentInstance(ct->create());
                if (!comp) { c.Error("components", "cannot add '" + type + "'"); continue; }
                c.component = type;
                ct->read(*comp, cj, c);
                c.component.clear();
            }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) c.Error("children", "expected an array");
        else
            for (auto& ch : *it) MakeNode(ch, go->GetTransform(), c, "GameObject", depth + 1);
    }
    // Back to the parent's path, since the caller may go on to report errors about its own node.
    c.objectPath = savedPath;
}
} // namespace

// Returns the root of the new template, or null after logging the reasons. The caller does the
// caching.
GameObject* BuildPrefab(const std::string& file, const std::string& resourcePath) {
    std::string text;
    if (!Resources::ReadFile(file, text)) {
        Log::Error(resourcePath + ".prefab: cannot read file");
        return nullptr;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which is tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error(resourcePath + ".prefab: not valid JSON");
        return nullptr;
    }
    ReadContext c;
    c.file = resourcePath + ".prefab";
    GameObject* root = nullptr;
    // Captures root by reference because it is assigned only after the tree is built. Until then
    // each lookup gives null, so references have to be resolved in the fixups.
    c.findObject = [&root](const std::string& p) -> GameObject* {
        if (!root) return nullptr;
        Transform* t = root->GetTransform()->Find(p);
        return t ? t->GetGameObject() : nullptr;
    };
    // The last part of the path is the default name: "Prefabs/Other" gives "Other".
    std::string name = std::filesystem::path(resourcePath).filename().string();
    root = MakeNode(j, nullptr, c, name, 0);
    // Runs after the tree is complete, so a reference may point to an object further down the
    // file, and before the error check, so that errors added here also fail the load.
    for (auto& f : c.fixups) f();
    if (!c.errors.empty() || !root) {
        for (auto& e : c.errors) Log::Error(e);
        // Removes the partly built tree from the template scene, children included.
        if (root) DestroyImmediate(root);
        return nullptr;
    }
    return root;
}

namespace {
nlohmann::json DumpNode(const GameObject* go) {
    json j;
    j["name"] = go->Name();
    j["active"] = go->ActiveSelf();
    j["layer"] = go->Layer();
    const Transform* t = go->GetTransform();
    j["position"] = Serial::WriteValue(t->LocalPosition());
    j["rotation"] = Serial::WriteValue(t->LocalEulerAngles());
    j["scale"] = Serial::WriteValue(t->LocalScale());
    json comps = json::array();
    for (auto& c : go->Components()) {
        json cj = json::object();
        if (const ComponentType* ct = ComponentRegistry::Find(c->GetTypeName())) ct->write(*c, cj);
        // Set after write so that the type name wins over a field that has the same key.
        cj["type"] = c->GetTypeName();
        comps.push_back(cj);
    }
    j["components"] = comps;
    json ch = json::array();
    for (Transform* c : t->Children()) ch.push_back(DumpNode(c->GetGameObject()));
    // Leaves keep no "children" key, which shortens the dump.
    if (!ch.empty()) j["children"] = ch;
    return j;
}
} // namespace

std::string DumpHierarchy(const GameObject* root) {
    if (!root) return "null";
    return DumpNode(root).dump(2);
}

// Accepts "#" plus 6 or 8 hex digits in either case; alpha is 255 when left out. "#FF8000" gives
// 255, 128, 0, 255 and so the colour (1, 0.502, 0, 1). On failure out is left untouched.
bool Serial::ParseHexColor(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // Runs 3 times for 7 characters and 4 times for 9. Within a pair the first digit is shifted
    // up: "80" becomes 8 * 16 + 0 = 128.
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        unsigned x = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = s[1 + i * 2 + k];
            x <<= 4;
            if (ch >= '0' && ch <= '9') x |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f') x |= static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') x |= static_cast<unsigned>(ch - 'A' + 10);
            else return false;
        }
        v[i] = x;
    }
    out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
    return true;
}

void RegisterCoreAssets() {
    // Each Runtime's constructor calls this, but the loader table is shared by the whole process,
    // so one registration is enough.
    static bool done = false;
    if (done) return;
    done = true;
    // ".json" is tried first, so it wins when both files exist under the same name.
    Resources::RegisterLoader(std::type_index(typeid(TextAsset)), {".json", ".txt"},
        [](const std::string& file, const std::string&, std::string& error) -> std::shared_ptr<Asset> {
            auto t = std::make_shared<TextAsset>();
            if (!Resources::ReadFile(file, t->text)) { error = "cannot read file"; return nullptr; }
            return t;
        });
}

} // namespace Engine
