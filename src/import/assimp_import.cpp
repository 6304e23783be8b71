// The scene assimp reads, merged into one mesh in node order.
#include "import/assimp_import.h"

#include <assimp/BaseImporter.h>
#include <assimp/DefaultIOSystem.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

namespace quorvex {

namespace {

namespace fs = std::filesystem;

// assimp opens the model file and every file it names (buffers, material libraries) through an
// IOSystem, a class of its own that we must derive from. This one lets it read regular files inside
// the model's real folder only, never write: a glTF naming "../secret.bin" or a FIFO that would block
// gets a refusal, and assimp goes on as if the file were missing.
class FolderIoSystem : public Assimp::DefaultIOSystem {
public:
    explicit FolderIoSystem(fs::path folder) : folder_(std::move(folder)) {}

    bool Exists(const char* file) const override { return Allowed(file) && DefaultIOSystem::Exists(file); }

    // The first file refused although it exists, and why; empty when none was.
    const std::string& Refusal() const { return refusal_; }

    Assimp::IOStream* Open(const char* file, const char* mode) override
    {
        if (mode == nullptr || std::strpbrk(mode, "wa+") != nullptr || !Allowed(file))
            return nullptr;
        return DefaultIOSystem::Open(file, mode);
    }

private:
    bool Allowed(const char* file) const
    {
        if (file == nullptr || *file == '\0')
            return false;
        std::error_code error;
        const fs::path real = fs::canonical(file, error);
        struct stat info {};
        if (error || ::stat(real.c_str(), &info) != 0)
            return false; // missing: nothing to say
        // Component by component: "/models2/x" does not lie in "/models".
        const auto [folderEnd, realAt] =
            std::mismatch(folder_.begin(), folder_.end(), real.begin(), real.end());
        if (folderEnd != folder_.end() || realAt == real.end())
            return Refuse(file, "lies outside the model's folder");
        if (!S_ISREG(info.st_mode))
            return Refuse(file, "is not a regular file");
        return true;
    }

    bool Refuse(const char* file, const char* why) const
    {
        if (refusal_.empty())
            refusal_ = std::string("not read: ") + file + " " + why;
        return false;
    }

    fs::path folder_;
    mutable std::string refusal_; // Exists is const in the interface
};

// The node transforms, accumulated in double; row-major as assimp's matrices: x' = m[0][0] x + ... + m[0][3].
struct Transform {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

Transform Then(const Transform& parent, const aiMatrix4x4& local)
{
    const double l[4][4] = {{local.a1, local.a2, local.a3, local.a4},
                            {local.b1, local.b2, local.b3, local.b4},
                            {local.c1, local.c2, local.c3, local.c4},
                            {local.d1, local.d2, local.d3, local.d4}};
    Transform t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[r][c] = parent.m[r][0] * l[0][c] + parent.m[r][1] * l[1][c] + parent.m[r][2] * l[2][c] +
                        parent.m[r][3] * l[3][c];
    return t;
}

// A source coordinate: NaN and infinities are read as 0 before the transform, so that they do not
// spread to the other two coordinates.
double SourceCoordinate(float value, ImportNotes& notes)
{
    if (std::isfinite(value))
        return value;
    ++notes.nonFinite;
    return 0.0;
}

// A vertex under the transform, each coordinate formed in double and rounded once.
Float3 Transformed(const aiVector3D& v, const Transform& t, ImportNotes& notes)
{
    const double x = SourceCoordinate(v.x, notes);
    const double y = SourceCoordinate(v.y, notes);
    const double z = SourceCoordinate(v.z, notes);
    const auto row = [&](int r) {
        return static_cast<float>(t.m[r][0] * x + t.m[r][1] * y + t.m[r][2] * z + t.m[r][3]);
    };
    return {row(0), row(1), row(2)};
}

// One mesh of the scene as a part of the merged mesh: triangles kept, points and lines counted,
// faces naming missing vertices dropped. A polygon the triangulation left is cut into a fan. A vertex
// is transformed only at its first use: the merge reads a corner's position only then.
void MergeMesh(const aiMesh& mesh, const Transform& t, MeshMerge& merge)
{
    ImportNotes& notes = merge.mesh.notes;
    if (mesh.mVertices == nullptr)
        return;
    if (mesh.mFaces == nullptr || mesh.mNumFaces == 0) {
        // Vertices without faces: a point cloud (a PLY of vertices alone comes back so).
        BeginMeshPart(merge, mesh.mNumVertices);
        notes.points += mesh.mNumVertices;
        EndMeshPart(merge, mesh.mNumVertices);
        return;
    }
    BeginMeshPart(merge, mesh.mNumVertices);
    // Room for a triangle per face, grown geometrically over the parts.
    auto& triangles = merge.mesh.triangles;
    if (const std::size_t wanted = triangles.size() + mesh.mNumFaces; triangles.capacity() < wanted)
        triangles.reserve(std::max(wanted, 2 * triangles.capacity()));
    const auto corner = [&](std::uint32_t local) {
        return merge.localToMerged[local] == MeshMerge::NO_INDEX
                   ? Transformed(mesh.mVertices[local], t, notes)
                   : Float3{};
    };
    std::vector<bool> pointOrLine; // the vertices points and lines use; made for the first of them
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        const unsigned n = face.mIndices != nullptr ? face.mNumIndices : 0;
        if (n == 0 || !std::all_of(face.mIndices, face.mIndices + n,
                                   [&](unsigned index) { return index < mesh.mNumVertices; })) {
            ++notes.badFaces;
            continue;
        }
        if (n <= 2) {
            ++(n == 1 ? notes.points : notes.lines);
            pointOrLine.resize(mesh.mNumVertices);
            for (unsigned c = 0; c < n; ++c)
                pointOrLine[face.mIndices[c]] = true;
            continue;
        }
        for (unsigned c = 2; c < n; ++c) {
            const std::array<std::uint32_t, 3> local = {face.mIndices[0], face.mIndices[c - 1],
                                                        face.mIndices[c]};
            AddMergedTriangle(merge, local, {corner(local[0]), corner(local[1]), corner(local[2])});
        }
    }
    std::uint32_t used = 0;
    for (std::uint32_t i = 0; i < mesh.mNumVertices; ++i)
        used += merge.localToMerged[i] != MeshMerge::NO_INDEX || (!pointOrLine.empty() && pointOrLine[i]);
    EndMeshPart(merge, used);
}

// Depth first, each node's own meshes before its children's, as the file orders them; a mesh that
// several nodes name is merged once for each, each time under that node's transform.
void MergeScene(const aiScene& scene, MeshMerge& merge)
{
    const auto mesh = [&scene](unsigned index) -> const aiMesh* {
        return scene.mMeshes != nullptr && index < scene.mNumMeshes ? scene.mMeshes[index] : nullptr;
    };
    if (scene.mRootNode == nullptr) {
        for (unsigned i = 0; i < scene.mNumMeshes; ++i)
            if (const aiMesh* m = mesh(i))
                MergeMesh(*m, Transform{}, merge);
        return;
    }
    std::vector<std::pair<const aiNode*, Transform>> stack = {
        {scene.mRootNode, Then(Transform{}, scene.mRootNode->mTransformation)}};
    while (!stack.empty()) {
        const auto [node, transform] = stack.back();
        stack.pop_back();
        for (unsigned i = 0; i < node->mNumMeshes && node->mMeshes != nullptr; ++i)
            if (const aiMesh* m = mesh(node->mMeshes[i]))
                MergeMesh(*m, transform, merge);
        // Pushed last child first, so that the first child is merged next.
        for (unsigned c = node->mNumChildren; c-- > 0;)
            if (const aiNode* child = node->mChildren != nullptr ? node->mChildren[c] : nullptr)
                stack.emplace_back(child, Then(transform, child->mTransformation));
    }
}

std::string LowerExtension(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The reader for the file: by its extension, else the first whose check of the content takes it.
std::size_t ChooseReader(Assimp::Importer& importer, const std::string& path, Assimp::IOSystem& io)
{
    const std::string extension = LowerExtension(path);
    if (!extension.empty() && importer.IsExtensionSupported(extension.c_str()))
        return importer.GetImporterIndex(extension.c_str());
    for (std::size_t i = 0; i < importer.GetImporterCount(); ++i)
        if (const Assimp::BaseImporter* reader = importer.GetImporter(i);
            reader != nullptr && reader->CanRead(path, &io, true))
            return i;
    return static_cast<std::size_t>(-1);
}

// "obj (Wavefront Object)": the reader's first extension and its name without the word importer.
std::string FormatName(const Assimp::Importer& importer, std::size_t reader)
{
    const aiImporterDesc* desc = importer.GetImporterInfo(reader);
    if (desc == nullptr || desc->mName == nullptr)
        return "unknown";
    std::string name = desc->mName;
    for (const char* suffix : {" Importer", " importer", " Loader", " loader"})
        if (name.size() > std::strlen(suffix) && name.ends_with(suffix))
            name.resize(name.size() - std::strlen(suffix));
    std::string extension = desc->mFileExtensions != nullptr ? desc->mFileExtensions : "";
    extension = extension.substr(0, extension.find(' '));
    return extension.empty() ? name : extension + " (" + name + ")";
}

} // namespace

ImportRecord ImportWithAssimp(const std::string& path, bool verbose)
{
    ImportRecord record;
    if (verbose)
        Assimp::DefaultLogger::create(nullptr, Assimp::Logger::VERBOSE, aiDefaultLogStream_STDERR);
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error) {
        record.outcome = ImportOutcome::Refused;
        record.text = error.message();
        return record;
    }
    Assimp::Importer importer;
    auto* io = new FolderIoSystem(real.parent_path());
    importer.SetIOHandler(io); // the importer takes ownership
    // A file of bones alone would otherwise come back as a mesh of the skeleton.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
    const std::size_t reader = ChooseReader(importer, path, *importer.GetIOHandler());
    if (reader == static_cast<std::size_t>(-1)) {
        record.outcome = ImportOutcome::NotRecognised;
        return record;
    }
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    if (scene == nullptr) {
        record.outcome = ImportOutcome::Refused;
        record.text = importer.GetErrorString();
        if (record.text.empty())
            record.text = "the reader gave no scene";
        if (!io->Refusal().empty())
            record.text += " (" + io->Refusal() + ")";
        return record;
    }
    MeshMerge merge;
    MergeScene(*scene, merge);
    record.outcome = ImportOutcome::Imported;
    record.mesh = std::move(merge.mesh);
    record.mesh.format = FormatName(importer, reader);
    return record;
}

std::string AssimpExtensions()
{
    Assimp::Importer importer;
    std::string list; // "*.3d;*.3ds;..."
    importer.GetExtensionList(list);
    std::string extensions;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = std::min(list.find(';', at), list.size());
        std::string item = list.substr(at, end - at);
        if (item.starts_with("*."))
            item.erase(0, 2);
        if (!item.empty())
            extensions.append(extensions.empty() ? "" : " ").append(item);
        at = end + 1;
    }
    return extensions;
}

} // namespace quorvex
