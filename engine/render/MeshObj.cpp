// OBJ import for Mesh::LoadObj, on tinyobjloader. Faces are read
// untriangulated and fanned here, after every index has been checked: the
// library's own triangulation reads vertex positions before it reports bad
// indices.
#include "engine/render/Mesh.h"

#include <tiny_obj_loader.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace Engine {
namespace {

// Makes every "usemtl" name a known material, whether or not a .mtl file
// exists: the names alone decide the sub-meshes; colours come from our own
// material files.
class NameOnlyMaterials : public tinyobj::MaterialReader {
public:
    // Takes the list by value and moves it in, so the reader owns its names and the caller's
    // vector stays usable.
    explicit NameOnlyMaterials(std::vector<std::string> names) : m_names(std::move(names)) {}
    // The library calls this when it meets an mtllib line. The file name and search details are
    // ignored, and nothing is opened.
    bool operator()(const std::string&, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* matMap, std::string*, std::string*) override {
        for (auto& n : m_names) {
            // The list holds one entry per usemtl line, so names repeat; a second entry would give
            // one material two ids.
            if (matMap->count(n)) continue;
            tinyobj::material_t m{};  // zeroed: the library leaves texture options unset
            m.name = n;
            (*matMap)[n] = static_cast<int>(materials->size());
            materials->push_back(m);
        }
        return true;
    }

private:
    std::vector<std::string> m_names;
};

// Trailing line ends go first, then everything from the first remaining newline, which keeps an
// error to one line: "a\nb\n" gives "a".
std::string FirstLine(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (auto p = s.find('\n'); p != std::string::npos) s = s.substr(0, p);
    return s;
}

} // namespace

// Reads the whole file into memory, scans it for material names, parses it with the library, then
// checks and merges the face corners into one vertex list. Each failure sets error and returns
// null before a Mesh is created.
std::shared_ptr<Mesh> Mesh::LoadObj(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) { error = file + ": cannot open the file"; return nullptr; }
    std::stringstream raw;
    raw << in.rdbuf();
    std::string text = raw.str();

    // This pass runs before parsing because the reader must know the names when the library asks
    // for them.
    std::vector<std::string> names;
    bool hasMtllib = false;
    {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream ls(line);
            std::string word, name;
            ls >> word;
            if (word == "mtllib") hasMtllib = true;
            if (word == "usemtl" && (ls >> name)) names.push_back(name);
        }
    }
    // Without an mtllib line the reader is never asked, so give it one; the
    // library's line numbers then run one ahead and are put right below.
    int shift = 0;
    if (!names.empty() && !hasMtllib) { text = "mtllib names\n" + text; shift = 1; }

    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    std::istringstream stream(text);
    NameOnlyMaterials reader(names);
    bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &stream, &reader, false);
    auto fixLines = [shift](std::string s) {
        if (!shift) return s;
        std::smatch m;
        std::string out;
        std::regex re("line (\\d+)");
        while (std::regex_search(s, m, re)) {
            out += m.prefix().str() + "line " + std::to_string(std::stoi(m[1].str()) - shift);
            s = m.suffix().str();
        }
        return out + s;
    };
    if (!ok || !err.empty()) {
        error = file + ": " + fixLines(FirstLine(err.empty() ? "not a readable OBJ file" : err));
        return nullptr;
    }
    // The library reports these indices only as a warning and still succeeds, so the warning text
    // is searched and treated as an error.
    if (warn.find("out of bounds") != std::string::npos) {
        std::string w = fixLines(warn.substr(0, warn.find('\n', warn.find("out of bounds"))));
        // The text was already cut at the end of the matching line; this drops the lines before
        // it, leaving that one message.
        w = w.substr(w.rfind('\n') == std::string::npos ? 0 : w.rfind('\n') + 1);
        error = file + ": " + w;
        return nullptr;
    }

    // The library stores flat float arrays, so 24 vertex floats mean 8 positions. These counts are
    // the limits for the index checks below.
    const int nv = static_cast<int>(attrib.vertices.size() / 3);
    const int nn = static_cast<int>(attrib.normals.size() / 3);
    const int nt = static_cast<int>(attrib.texcoords.size() / 2);
    bool useMaterials = !names.empty();

    // Sub-mesh keys in order of first face: material id, or shape index.
    std::vector<int> order;
    // The map sorts by key, so order keeps the sequence: if material 2 is used before material 0,
    // order is {2, 0} and sub-mesh 0 is material 2.
    std::map<int, std::vector<int32_t>> subIndices;
    // OBJ indexes positions, normals and texture coordinates separately, while Mesh has one index
    // for all. Each distinct triple therefore becomes one vertex, shared across shapes: a cube
    // with 8 positions and 6 face normals yields 24.
    std::map<std::tuple<int, int, int>, int32_t> unique;
    std::vector<Vector3> verts, norms;
    std::vector<Vector2> uvs;
    bool anyNormal = false, anyUV = false;
    int faceNumber = 0;

    for (size_t s = 0; s < shapes.size(); ++s) {
        const tinyobj::mesh_t& mesh = shapes[s].mesh;
        size_t offset = 0;
        for (size_t f = 0; f < mesh.num_face_vertices.size(); ++f) {
            ++faceNumber;
            int count = mesh.num_face_vertices[f];
            std::vector<int32_t> poly;
            for (int k = 0; k < count; ++k) {
                const tinyobj::index_t& ix = mesh.indices[offset + k];
                // A negative normal or texture index means the corner has none, so those two are
                // tested only against the upper limit; a position is required. The test must
                // precede the array reads below.
                if (ix.vertex_index < 0 || ix.vertex_index >= nv || ix.normal_index >= nn || ix.texcoord_index >= nt) {
                    error = file + ": face " + std::to_string(faceNumber) + " refers to a " +
                            (ix.vertex_index < 0 || ix.vertex_index >= nv ? "vertex"
                             : ix.normal_index >= nn                    ? "normal"
                                                                        : "texture coordinate") +
                            " that does not exist";
                    return nullptr;
                }
                auto key = std::make_tuple(ix.vertex_index, ix.normal_index, ix.texcoord_index);
                auto it = unique.find(key);
                if (it == unique.end()) {
                    int32_t id = static_cast<int32_t>(verts.size());
                    const float* p = &attrib.vertices[3 * ix.vertex_index];
                    verts.emplace_back(p[0], p[1], p[2]);
                    if (ix.normal_index >= 0) {
                        const float* q = &attrib.normals[3 * ix.normal_index];
                        norms.emplace_back(q[0], q[1], q[2]);
                        anyNormal = true;
                    } else {
                        // The placeholder keeps norms as long as verts, without which Mesh would
                        // not use the normals; uvs is padded likewise.
                        norms.emplace_back(0, 0, 0);
                    }
                    if (ix.texcoord_index >= 0) {
                        const float* t = &attrib.texcoords[2 * ix.texcoord_index];
                        uvs.emplace_back(t[0], t[1]);
                        anyUV = true;
                    } else {
                        uvs.emplace_back(0, 0);
                    }
                    it = unique.emplace(key, id).first;
                }
                poly.push_back(it->second);
            }
            // Advances before the skip below, since a skipped face's corners still occupy entries
            // in mesh.indices.
            offset += count;
            if (count < 3) continue;  // points and lines draw nothing
            // Faces before the first usemtl have material id -1, which is a key like any other and
            // gets its own sub-mesh.
            int key = useMaterials ? mesh.material_ids[f] : static_cast<int>(s);
            auto [slot, fresh] = subIndices.try_emplace(key);
            if (fresh) order.push_back(key);
            // Fans around the first corner, keeping the winding: a quad gives 0 1 2 and 0 2 3, and
            // n corners give n - 2 triangles.
            for (int k = 1; k + 1 < count; ++k) {
                slot->second.push_back(poly[0]);
                slot->second.push_back(poly[k]);
                slot->second.push_back(poly[k + 1]);
            }
        }
    }
    if (order.empty()) { error = file + ": no faces"; return nullptr; }

    auto m = std::make_shared<Mesh>();
    // Vertices go in first because SetTriangles checks its indices against them.
    m->SetVertices(std::move(verts));
    m->SetSubMeshCount(static_cast<int>(order.size()));
    // The keys in order are distinct, so each index list is moved out just once.
    for (size_t i = 0; i < order.size(); ++i) m->SetTriangles(std::move(subIndices[order[i]]), static_cast<int>(i));
    if (anyUV) m->SetUV(std::move(uvs));
    // Recalculating needs both vertices and triangles, so normals come last.
    if (anyNormal) m->SetNormals(std::move(norms));
    else m->RecalculateNormals();
    return m;
}

} // namespace Engine
