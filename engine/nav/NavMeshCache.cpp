/*
 * Keeps baked navmeshes on disk so that unchanged ground need not be baked again. A 128-bit hash
 * of the settings and sources names the file and is repeated in its header. Save flattens the mesh
 * into a payload, puts a header with a checksum before it, swaps the file in by a rename and
 * prunes old ones. Load reads the same layout back through Parse and MeshOf, which give up at the
 * first check that fails. The folder is shared by all calls, and without one Load and Save do
 * nothing.
 */
#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <type_traits>
#include <vector>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/nav/NavMesh.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'L', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};
// BuildNavMesh caps tileBits at 14, which is where this limit comes from; raising that cap alone
// would make MeshOf reject the larger meshes.
constexpr int kMaxTileCount = 1 << 14;  // as many as a bake can make
constexpr std::string_view kPrefix = "navmesh-";
constexpr std::string_view kSuffix = ".bin";

// Written to disk as it lies in memory, 48 bytes without padding and in the machine's byte order.
// Changing its fields changes the format, so kFormatVersion has to change with them.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t detour;
    uint64_t keyHigh;
    uint64_t keyLow;
    uint64_t payloadSize;
    uint64_t payloadChecksum;
};

// Opens the payload; after it come tileCount tiles, each an int32_t size followed by that many
// bytes.
struct MeshHead {
    float origin[3];
    float tileWidth;
    float tileHeight;
    int32_t maxTiles;
    int32_t maxPolys;
    int32_t tileCount;
};

std::optional<fs::path>& Folder() {
    static std::optional<fs::path> folder;
    return folder;
}

struct Key {
    uint64_t high = 0;
    uint64_t low = 0;
};

class Hasher {
public:
    Hasher() : state_(XXH3_createState(), XXH3_freeState) { XXH3_128bits_reset(state_.get()); }
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        XXH3_128bits_update(state_.get(), &value, sizeof value);
    }
    // The length first, so [a, b] [c] and [a] [b, c] hash apart.
    template <class T>
    void AddAll(const std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        Add(values.size());
        XXH3_128bits_update(state_.get(), values.data(), values.size() * sizeof(T));
    }
    Key Digest() const {
        const XXH128_hash_t hash = XXH3_128bits_digest(state_.get());
        return {hash.high64, hash.low64};
    }

private:
    std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state_;
};

// Every field of the settings and every value of the sources, bit for bit.
Key KeyOf(const NavMeshBuildSettings& s, const NavMeshSources& sources) {
    // Six fields of four bytes make 24, so a seventh stops the build until it is hashed below. The
    // key covers the inputs only: after a change to the bake itself, it takes a new kFormatVersion
    // to turn old files away.
    static_assert(sizeof(NavMeshBuildSettings) == 6 * 4, "a new setting must join the key");
    Hasher h;
    h.Add(s.agentRadius);
    h.Add(s.agentHeight);
    h.Add(s.maxClimb);
    h.Add(s.maxSlope);
    h.Add(s.cellSize);
    h.Add(s.tileCells);
    h.AddAll(sources.vertices);
    h.AddAll(sources.triangles);
    h.Add(sources.volumes.size());
    for (const NavVolume& v : sources.volumes) {
        h.AddAll(v.footprint);
        h.Add(v.minY);
        h.Add(v.maxY);
    }
    return h.Digest();
}

fs::path FileOf(const fs::path& folder, const Key& key) {
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(key.high),
                  static_cast<unsigned long long>(key.low));
    return folder / (std::string(kPrefix) + hex + std::string(kSuffix));
}

// Reads values one after another from a file's bytes; false once one runs past the end.
class Reader {
public:
    Reader(const char* data, size_t size) : data_(data), size_(size) {}
    template <class T>
    bool Read(T& out) {
        if (size_ - at_ < sizeof out) return false;
        std::memcpy(&out, data_ + at_, sizeof out);
        at_ += sizeof out;
        return true;
    }
    const char* Take(size_t n) {
        // Compares with what is left, which cannot go below zero as at_ never passes size_; at_ +
        // n could wrap round for a huge n read from a damaged file.
        if (size_ - at_ < n) return nullptr;
        const char* p = data_ + at_;
        at_ += n;
        return p;
    }
    bool done() const { return at_ == size_; }

private:
    const char* data_;
    size_t size_;
    size_t at_ = 0;
};

// Why a file was turned down. stale marks one made by another version or from other inputs, as
// opposed to a damaged one, and Load words its warning by it.
struct Unusable {
    bool stale = false;
    std::string reason;
};

struct DetourMesh {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};

// The mesh of a payload whose checksum has held; a tile Detour rejects makes it unusable.
std::shared_ptr<NavMesh> MeshOf(Reader payload, const NavMeshBuildSettings& settings,
                                Unusable& why) {
    MeshHead head{};
    // Checked before init, which allocates its tile table by maxTiles, so a bad number cannot ask
    // for a huge one.
    if (!payload.Read(head) || head.maxTiles < 1 || head.maxTiles > kMaxTileCount ||
        head.tileCount < 1 || head.tileCount > head.maxTiles) {
        why.reason = "its mesh header is out of range";
        return nullptr;
    }
    dtNavMeshParams params{};
    std::copy(std::begin(head.origin), std::end(head.origin), params.orig);
    params.tileWidth = head.tileWidth;
    params.tileHeight = head.tileHeight;
    params.maxTiles = head.maxTiles;
    params.maxPolys = head.maxPolys;
    std::unique_ptr<dtNavMesh, DetourMesh> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        why.reason = "Detour cannot set up its mesh";
        return nullptr;
    }
    for (int i = 0; i < head.tileCount; ++i) {
        int32_t size = 0;
        // The sign is tested before Take, where a negative size would turn into a huge size_t.
        const char* bytes = payload.Read(size) && size > 0 ? payload.Take(size) : nullptr;
        if (!bytes) {
            why.reason = "tile " + std::to_string(i) + " runs past the end";
            return nullptr;
        }
        // Detour needs a block of its own: it frees tiles with dtFree, while the file's bytes are
        // gone once Load has parsed them. If addTile refuses the copy, it still has to be freed
        // here.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        std::memcpy(data, bytes, size);
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            why.reason = "Detour rejects tile " + std::to_string(i);
            return nullptr;
        }
    }
    if (!payload.done()) {
        why.reason = "bytes follow the last tile";
        return nullptr;
    }
    return std::make_shared<NavMesh>(mesh.release(), AgentExtents(settings));
}

std::shared_ptr<NavMesh> Parse(const std::vector<uint8_t>& bytes, const Key& key,
                               const NavMeshBuildSettings& settings, Unusable& why) {
    Reader file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Header header{};
    if (!file.Read(header) || std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) {
        why.reason = "not a navmesh cache file";
        return nullptr;
    }
    // A file that fails one of the next three checks belongs to another version or other inputs,
    // so it counts as stale; past them, a failure means damage again.
    why.stale = true;
    if (header.format != NavMeshCache::kFormatVersion) {
        why.reason = "file format " + std::to_string(header.format) + ", this game reads " +
                     std::to_string(NavMeshCache::kFormatVersion);
        return nullptr;
    }
    if (header.detour != DT_NAVMESH_VERSION) {
        why.reason = "Detour data version " + std::to_string(header.detour) + ", this game uses " +
                     std::to_string(DT_NAVMESH_VERSION);
        return nullptr;
    }
    // The key is also in the file's name, so this catches a file that was renamed or copied to
    // another key's name.
    if (header.keyHigh != key.high || header.keyLow != key.low) {
        why.reason = "baked from other ground or settings";
        return nullptr;
    }
    why.stale = false;
    const char* payload = file.Take(header.payloadSize);
    if (!payload || !file.done()) {
        why.reason = payload ? "bytes follow the payload" : "cut short";
        return nullptr;
    }
    // Runs before MeshOf, because addTile follows the counts stored in the tile bytes without
    // holding them against the size.
    if (XXH3_64bits(payload, header.payloadSize) != header.payloadChecksum) {
        why.reason = "checksum mismatch";
        return nullptr;
    }
    return MeshOf(Reader(payload, header.payloadSize), settings, why);
}

template <class T>
void Append(std::vector<char>& out, const T& value) {
    const auto* p = reinterpret_cast<const char*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

std::vector<char> Payload(const NavMesh& navMesh) {
    const dtNavMesh& mesh = navMesh.mesh();
    const dtNavMeshParams& params = *mesh.getParams();
    // The used slots are collected first, because the head in front of the tiles must state their
    // number. maxTiles and maxPolys are kept as the mesh had them, since Detour derives the bit
    // layout of its polygon references from them.
    std::vector<const dtMeshTile*> tiles;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh.getTile(i); tile->header && tile->data)
            tiles.push_back(tile);
    MeshHead head{};
    std::copy(std::begin(params.orig), std::end(params.orig), head.origin);
    head.tileWidth = params.tileWidth;
    head.tileHeight = params.tileHeight;
    head.maxTiles = params.maxTiles;
    head.maxPolys = params.maxPolys;
    head.tileCount = static_cast<int32_t>(tiles.size());
    std::vector<char> out;
    Append(out, head);
    for (const dtMeshTile* tile : tiles) {
        Append(out, static_cast<int32_t>(tile->dataSize));
        const auto* data = reinterpret_cast<const char*>(tile->data);
        out.insert(out.end(), data, data + tile->dataSize);
    }
    return out;
}

// Keeps the newest files; a cache must not grow with every change of a level.
void Prune(const fs::path& folder) {
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    // With ec, a folder that cannot be opened gives an empty loop and no exception. Part files end
    // in a number, so they fail the suffix test below and are left alone.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
        files.emplace_back(e.last_write_time(ec), e.path());
    }
    const auto keep = static_cast<size_t>(NavMeshCache::kMaxFiles);
    if (files.size() <= keep) return;
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a > b; });
    for (size_t i = keep; i < files.size(); ++i) fs::remove(files[i].second, ec);
}

// Written beside the file and renamed over it, so no reader ever sees half a file.
bool WriteFile(const fs::path& file, const std::vector<char>& bytes, std::string& problem) {
    std::error_code ec;
    // An error here does not end the function: ec keeps it, and it becomes the message if writing
    // the file then fails.
    fs::create_directories(file.parent_path(), ec);
    fs::path part = file;
    part += ".part" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed by hand before the test, since the last buffered bytes may be written only now
        // and a full disk may not show until then.
        out.close();
        if (!out) {
            problem = ec ? ec.message() : "cannot write the file";
            fs::remove(part, ec);
            return false;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        problem = ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace

void NavMeshCache::SetFolder(std::optional<fs::path> folder) {
    Folder() = std::move(folder);
}

const std::optional<fs::path>& NavMeshCache::folder() {
    return Folder();
}

std::optional<fs::path> NavMeshCache::FileFor(const NavMeshBuildSettings& settings,
                                              const NavMeshSources& sources) {
    if (!Folder()) return std::nullopt;
    return FileOf(*Folder(), KeyOf(settings, sources));
}

std::shared_ptr<NavMesh> NavMeshCache::Load(const NavMeshBuildSettings& settings,
                                            const NavMeshSources& sources) {
    if (!Folder()) return nullptr;
    const Key key = KeyOf(settings, sources);
    const fs::path file = FileOf(*Folder(), key);
    std::error_code ec;
    // A missing file is the normal first run and is logged as Info; the warning below is for files
    // that exist but cannot be used. Either way the caller gets null and has to bake.
    if (!fs::exists(file, ec)) {
        Log::Info("Navmesh cache: no mesh baked from this ground yet (" + file.string() +
                  "); baking it");
        return nullptr;
    }
    Unusable why;
    std::shared_ptr<NavMesh> mesh;
    if (const auto bytes = ReadFileBytes(file))
        mesh = Parse(*bytes, key, settings, why);
    else
        why.reason = "cannot be read";
    if (!mesh)
        Log::Warning("Navmesh cache: " + file.string() +
                     (why.stale ? " is stale (" : " is damaged (") + why.reason +
                     "); baking it again");
    return mesh;
}

// The mesh must have been baked from these very settings and sources: nothing here compares them,
// and a mismatch would later be loaded as a match. A failed write is only logged.
void NavMeshCache::Save(const NavMeshBuildSettings& settings, const NavMeshSources& sources,
                        const NavMesh& mesh) {
    if (!Folder()) return;
    const Key key = KeyOf(settings, sources);
    const std::vector<char> payload = Payload(mesh);
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.format = kFormatVersion;
    header.detour = DT_NAVMESH_VERSION;
    header.keyHigh = key.high;
    header.keyLow = key.low;
    header.payloadSize = payload.size();
    header.payloadChecksum = XXH3_64bits(payload.data(), payload.size());
    std::vector<char> bytes;
    bytes.reserve(sizeof header + payload.size());
    Append(bytes, header);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    const fs::path file = FileOf(*Folder(), key);
    if (std::string problem; !WriteFile(file, bytes, problem)) {
        Log::Warning("Navmesh cache: cannot write " + file.string() + " (" + problem +
                     "); the next start bakes it again");
        return;
    }
    // Comes after the write, so that the new file counts among the newest.
    Prune(*Folder());
}

}  // namespace engine

// Puts the folder back to none, the state it starts in, so Load and Save do nothing until
// SetFolder is called again.
LONGSHOT_STATIC_RESET(NavMeshCache) {
    engine::NavMeshCache::SetFolder(std::nullopt);
}
