/*
 * Checks that a baked navmesh survives a trip through the disk cache, and that a file which does
 * not fit is refused with one log line and replaced. Level() builds ground and collects the bake's
 * sources, BakeAndSave() bakes and writes them, and NavMeshCache finds the file again from the
 * settings and sources alone. The cache folder is a static setting, so the fixture points it at a
 * fresh temporary folder before a test runs. Meshes are compared by NavMeshDigest, and the world's
 * log shows what was said.
 */
#include <DetourNavMesh.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshCache.h"
#include "tests/engine/nav/NavFixture.h"
#include "tests/engine/nav/NavMeshDigest.h"

namespace nav_test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, which the size check in the damage test
// turns into a failure.
std::vector<char> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the next
// one can read the file.
void Write(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A cache folder of its own, and ground the bakes take their sources from. Each test's ground
// has a size no other test in the process bakes, so no kept mesh answers for the disk.
class NavCacheTest : public NavTest {
protected:
    NavCacheTest() {
        // mkdtemp writes the folder's real name over the six X's, so it needs a string it may
        // change.
        std::string pattern = (fs::temp_directory_path() / "navmesh-cache-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
        NavMeshCache::SetFolder(folder);
    }
    ~NavCacheTest() override { fs::remove_all(folder); }

    // Ground and a box on it, and what a bake of them reads.
    NavMeshSources Level(int size) {
        Ground(size);
        // For size 24 the box centres on (12, 1, 12) and spans y 0 to 2, resting on the ground in
        // the middle.
        Box("Rock", {size / 2.0f, 1, size / 2.0f}, {3, 2, 3});
        world.Step();
        return CollectNavGeometry();
    }
    // Needs a cache folder to be set: FileFor gives nothing without one, and the result is
    // dereferenced unchecked.
    fs::path File(const NavMeshSources& sources) const {
        return *NavMeshCache::FileFor(settings, sources);
    }
    // Bakes, keeps on disk, and gives back the baked mesh.
    std::shared_ptr<NavMesh> BakeAndSave(const NavMeshSources& sources) {
        auto mesh = BuildNavMesh(settings, sources);
        // A bake that finds no ground gives null, and then nothing is written.
        if (mesh) NavMeshCache::Save(settings, sources, *mesh);
        return mesh;
    }

    fs::path folder;
    // Tests that also call Surface() rely on these defaults matching a new surface's, or the
    // surface would look for a file of another name.
    NavMeshBuildSettings settings;
};

TEST_F(NavCacheTest, AKeptMeshLoadsAsTheSameMesh) {
    const NavMeshSources sources = Level(24);
    const auto baked = BakeAndSave(sources);
    ASSERT_TRUE(baked);
    ASSERT_TRUE(fs::is_regular_file(File(sources)));

    const auto loaded = NavMeshCache::Load(settings, sources);
    ASSERT_TRUE(loaded);
    const NavMeshDigest was(baked->mesh()), is(loaded->mesh());
    EXPECT_EQ(is.tiles(), was.tiles());
    EXPECT_EQ(is.value(), was.value());
    // The straight line at z = 12 runs through the rock, so a complete path shows that the loaded
    // polygons are still linked around it.
    const NavMeshPath path = loaded->CalculatePath({2, 0, 12}, {22, 0, 12});
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(loaded->SamplePosition({12, 0, 12}, 0.5f)) << "the rock is still carved out";
    EXPECT_EQ(world.log().Count("Navmesh cache"), 0);
}

TEST_F(NavCacheTest, AnythingElseBakedFindsNoFile) {
    const NavMeshSources sources = Level(25);
    BakeAndSave(sources);
    NavMeshSources moved = sources;
    moved.vertices.back().y += 0.001f;
    NavMeshBuildSettings finer = settings;
    finer.cellSize = 0.25f;
    EXPECT_NE(File(moved), File(sources)) << "one vertex a millimetre higher";
    EXPECT_FALSE(NavMeshCache::Load(settings, moved));
    EXPECT_NE(*NavMeshCache::FileFor(finer, sources), File(sources)) << "another cell size";
    EXPECT_FALSE(NavMeshCache::Load(finer, sources));
    // Each of the two failed loads says one line. The wider count below, also 2, shows that saving
    // and naming files said nothing.
    EXPECT_EQ(world.log().Count("Navmesh cache: no mesh baked from this ground yet ("), 2);
    EXPECT_EQ(world.log().Count("Navmesh cache"), 2);
}

TEST_F(NavCacheTest, WithoutAFolderNothingIsKeptOrSaid) {
    NavMeshCache::SetFolder(std::nullopt);
    const NavMeshSources sources = Level(26);
    EXPECT_FALSE(NavMeshCache::FileFor(settings, sources));
    BakeAndSave(sources);
    EXPECT_FALSE(NavMeshCache::Load(settings, sources));
    // The fixture's folder still exists, so a file written despite the unset folder would show
    // here.
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(world.log().Count("Navmesh cache"), 0);
}

// The header's fields, at their places in the file.
constexpr size_t kFormatAt = 8, kDetourAt = 12, kPayloadAt = 48;

// Stale marks a file that reads well but belongs to another version or other input; Damaged marks
// bytes that do not form a whole cache file.
std::string Stale(const std::string& reason) {
    return " is stale (" + reason + "); baking it again";
}
std::string Damaged(const std::string& reason) {
    return " is damaged (" + reason + "); baking it again";
}
const std::string kFormat = std::to_string(NavMeshCache::kFormatVersion);
const std::string kDetour = std::to_string(DT_NAVMESH_VERSION);
const std::string kOtherDetour = std::to_string(DT_NAVMESH_VERSION + 1);

struct BadFile {
    const char* what;
    std::function<void(std::vector<char>&)> damage;
    std::string line;  // the end of the one warning
};

class DamagedCacheTest : public NavCacheTest, public ::testing::WithParamInterface<BadFile> {};

// A file that cannot be used is said once, the surface bakes as without it, and the file it
// writes in its place loads next time.
TEST_P(DamagedCacheTest, IsSaidAndBakedAgain) {
    const NavMeshSources sources = Level(27);
    const fs::path file = File(sources);
    const auto baked = BakeAndSave(sources);
    std::vector<char> bytes = Bytes(file);
    // Makes sure that half the file lies past the 48-byte header: at 149 bytes, half is 74. The
    // CutShort and OneByteFlipped cases then hit the payload, not the header.
    ASSERT_GT(bytes.size(), kPayloadAt + 100);
    GetParam().damage(bytes);
    Write(file, bytes);

    // The scene's own bake meets the damaged file, says so, bakes and writes the file anew.
    Surface();
    const std::string line = "Navmesh cache: " + file.string() + GetParam().line;
    EXPECT_EQ(world.log().Count(line), 1) << "expected: " << line;
    EXPECT_EQ(world.log().Count("Navmesh cache"), 1);
    ASSERT_TRUE(surface->navMesh()) << "baked again";
    EXPECT_EQ(NavMeshDigest(surface->navMesh()->mesh()).value(),
              NavMeshDigest(baked->mesh()).value());

    // Drops the warning just counted, so the zero below speaks for the reload alone.
    world.log().Clear();
    const auto again = NavMeshCache::Load(settings, sources);
    ASSERT_TRUE(again) << "the rewritten file";
    EXPECT_EQ(world.log().Count("Navmesh cache"), 0);
}

// Copies bytes because the buffer is plain chars with no alignment promised for T. Callers name T
// to fix the width written, and `at` plus that width must lie inside the buffer.
template <class T>
void Put(std::vector<char>& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Text is 200 bytes, longer than the header, so it is refused for its content and not its length,
// while the 20-byte cut cannot hold a header at all. Flipping one bit keeps the size right and
// leaves only the checksum to notice.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedCacheTest,
    ::testing::Values(
        BadFile{"Empty", [](auto& b) { b.clear(); }, Damaged("not a navmesh cache file")},
        BadFile{"Text", [](auto& b) { b.assign(200, 'x'); }, Damaged("not a navmesh cache file")},
        BadFile{"CutShort", [](auto& b) { b.resize(b.size() / 2); }, Damaged("cut short")},
        BadFile{"CutInTheHeader", [](auto& b) { b.resize(20); },
                Damaged("not a navmesh cache file")},
        BadFile{"OneByteFlipped", [](auto& b) { b[b.size() / 2] ^= 0x10; },
                Damaged("checksum mismatch")},
        BadFile{"ExtraBytes", [](auto& b) { b.push_back(0); }, Damaged("bytes follow the payload")},
        BadFile{"OlderFormat", [](auto& b) { Put<uint32_t>(b, kFormatAt, 0); },
                Stale("file format 0, this game reads " + kFormat)},
        BadFile{"OtherDetour", [](auto& b) { Put<uint32_t>(b, kDetourAt, DT_NAVMESH_VERSION + 1); },
                Stale("Detour data version " + kOtherDetour + ", this game uses " + kDetour)}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(NavCacheTest, AFileOfOtherGroundUnderThisNameIsStale) {
    const NavMeshSources here = Level(28);
    NavMeshSources other = here;
    other.vertices.front().x -= 1;
    BakeAndSave(other);
    // Puts a whole, undamaged file under the wrong name. The name alone must not be believed:
    // loading has to compare what the file says it was baked from.
    fs::copy_file(File(other), File(here));
    EXPECT_FALSE(NavMeshCache::Load(settings, here));
    EXPECT_TRUE(world.log().Contains("Navmesh cache: " + File(here).string() +
                                     " is stale (baked from other ground or settings)"));
}

TEST_F(NavCacheTest, AFolderThatCannotBeWrittenIsSaidAndTheGameGoesOn) {
    const fs::path blocked = folder / "blocked";
    Write(blocked, {'x'});
    // The parent of this folder is a regular file, so it cannot be created whatever rights the
    // test runs with.
    NavMeshCache::SetFolder(blocked / "cache");
    const NavMeshSources sources = Level(29);
    Surface();
    ASSERT_TRUE(surface->navMesh());
    EXPECT_EQ(world.log().Count("Navmesh cache: cannot write " + File(sources).string()), 1);
    EXPECT_TRUE(world.log().Contains("; the next start bakes it again"));
}

TEST_F(NavCacheTest, OnlyTheNewestFilesAreKept) {
    // An hour back, so the file saved below is clearly the newest whatever the resolution of file
    // times.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 0; i < NavMeshCache::kMaxFiles + 5; ++i) {
        const fs::path stale = folder / ("navmesh-old" + std::to_string(i) + ".bin");
        Write(stale, {'x'});
        // Each file is a minute older than the one before, which makes number 0 the newest of
        // them.
        fs::last_write_time(stale, old - std::chrono::minutes(i));
    }
    Write(folder / "notes.txt", {'x'});
    const NavMeshSources sources = Level(30);
    BakeAndSave(sources);
    int kept = 0;
    for (const auto& e : fs::directory_iterator(folder))
        kept += e.path().extension() == ".bin" ? 1 : 0;
    // The save brings the count to kMaxFiles + 6, so the six oldest must go. The new file stays
    // with old ones 0 to kMaxFiles - 2.
    EXPECT_EQ(kept, NavMeshCache::kMaxFiles);
    EXPECT_TRUE(fs::exists(File(sources)));
    EXPECT_TRUE(fs::exists(folder / "navmesh-old0.bin")) << "the newest old file";
    EXPECT_FALSE(
        fs::exists(folder / ("navmesh-old" + std::to_string(NavMeshCache::kMaxFiles) + ".bin")));
    EXPECT_TRUE(fs::exists(folder / "notes.txt")) << "only cache files are pruned";
}

}  // namespace
}  // namespace nav_test
