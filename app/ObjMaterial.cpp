/*
 * Scans the OBJ for its mtllib and usemtl names, then reads the libraries in order into one map
 * from material to texture path, and last picks a material and checks that its file exists. The
 * first usable map_Kd of a material wins, across libraries too. An unreadable library sets note
 * but does not stop the search, so note can be filled even when a texture is returned; callers
 * must go by the returned string.
 */
#include "app/ObjMaterial.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace VoxelWreck {

namespace fs = std::filesystem;

namespace {
std::string Trim(std::string s) {
    const char* space = " \t\r\n";
    // On an all-blank string this find gives npos and the erase empties the string; the next find
    // then gives npos too, and npos + 1 wraps to 0, which is a valid erase on an empty string.
    s.erase(0, s.find_first_not_of(space));
    s.erase(s.find_last_not_of(space) + 1);
    return s;
}

// The rest of a line after its keyword.
std::string Rest(const std::string& line, const std::string& keyword) {
    return Trim(line.substr(line.find(keyword) + keyword.size()));
}

// map_Kd [-option values ...] file: options take up to three numbers (or
// on/off) each; what is left is the file name, spaces and all.
std::string TextureName(const std::string& rest) {
    std::istringstream in(rest);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    size_t i = 0;
    auto isValue = [](const std::string& s) {
        if (s == "on" || s == "off") return true;
        char* end = nullptr;
        std::strtod(s.c_str(), &end);
        return end && *end == '\0' && !s.empty();
    };
    // The test on i + 1 keeps the last word out of the option values, so a file named with a plain
    // number is still found. "-s 1 1 1 brick wall.png" stops at i = 4, the word "brick".
    while (i < w.size() && w[i].size() > 1 && w[i][0] == '-') {
        ++i;
        for (int k = 0; k < 3 && i + 1 < w.size() && isValue(w[i]); ++k) ++i;
    }
    if (i >= w.size()) return {};
    // The name from that word on, as written (it may hold spaces).
    size_t at = 0;
    // Moving past each skipped word in turn keeps a repeated word from matching too early: in "-bm
    // 2 2" the name is the second "2", not the option's value.
    for (size_t k = 0; k < i; ++k) at = rest.find(w[k], at) + w[k].size();
    return Trim(rest.substr(rest.find(w[i], at)));
}
} // namespace

std::string MaterialTexture(const std::string& objFile, std::string& note) {
    note.clear();
    const fs::path objDir = fs::path(objFile).parent_path();
    std::vector<std::string> libraries, used;
    {
        std::ifstream in(objFile, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            std::string t = Trim(line);
            if (t.rfind("mtllib", 0) == 0 && t.size() > 6 && (t[6] == ' ' || t[6] == '\t')) libraries.push_back(Rest(t, "mtllib"));
            else if (t.rfind("usemtl", 0) == 0 && t.size() > 6 && (t[6] == ' ' || t[6] == '\t')) used.push_back(Rest(t, "usemtl"));
        }
    }
    if (libraries.empty()) return {};
    std::map<std::string, fs::path> textures;  // material -> its map_Kd file
    std::string firstWithTexture;
    for (const std::string& lib : libraries) {
        fs::path file = objDir / lib;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            note = "the material library '" + file.string() + "' cannot be read";
            continue;
        }
        std::string material;
        for (std::string line; std::getline(in, line);) {
            std::string t = Trim(line);
            if (t.rfind("newmtl", 0) == 0) material = Rest(t, "newmtl");
            else if (t.rfind("map_Kd", 0) == 0 && !material.empty() && !textures.count(material)) {
                std::string name = TextureName(Rest(t, "map_Kd"));
                if (name.empty()) continue;
                textures[material] = file.parent_path() / name;
                if (firstWithTexture.empty()) firstWithTexture = material;
            }
        }
    }
    std::string chosen;
    // The order of the usemtl lines decides, not the order in the libraries; materials without a
    // texture are passed over.
    for (const std::string& m : used)
        if (textures.count(m)) { chosen = m; break; }
    if (chosen.empty()) chosen = firstWithTexture;
    if (chosen.empty()) return {};
    const fs::path texture = textures[chosen];
    std::error_code ec;
    if (!fs::is_regular_file(texture, ec)) {
        note = "the texture '" + texture.string() + "' of material '" + chosen + "' cannot be read";
        return {};
    }
    return texture.string();
}

} // namespace VoxelWreck
