/*
 * Checks the integer cell key, the per-cell face flags and the map that joins them. The map test
 * runs one script twice, first with the hash alone and then with a box index over part of the key
 * range, and expects the same visible order from both.
 */
#include "voxels/VoxelData.h"
#include "voxels/VoxelInt3.h"
#include "voxels/VoxelMap.h"

#include <gtest/gtest.h>

using namespace MVoxels;

TEST(VoxelInt3, HashEqualityAndText) {
    struct Case { VoxelInt3 v; int32_t hash; };
    // The cases weigh x by 16, y by 4 and z by 1 in 32 bits, so 0x10000000 * 16 is 2^32 and wraps
    // to 0.
    for (auto c : {Case{{0, 0, 0}, 0}, Case{{1, 0, 0}, 16}, Case{{0, 1, 0}, 4}, Case{{0, 0, 1}, 1},
                   Case{{0, 4, 0}, 16}, Case{{-1, 0, 0}, -16}, Case{{0x10000000, 0, 0}, 0}})
        EXPECT_EQ(c.v.GetHashCode(), c.hash) << c.v.ToString();
    EXPECT_NE(VoxelInt3(1, 0, 0), VoxelInt3(0, 4, 0));  // same hash, different cells
    EXPECT_EQ(VoxelInt3(-1, 0, 2).ToString(), "(-1, 0, 2)");
    EXPECT_EQ(VoxelInt3().ToString(), "(0, 0, 0)");
}

TEST(VoxelData, UpdateNormalSetsFacesAndNeverClears) {
    VoxelData d;
    // A zero component sets both faces of its axis, so (0, 0, 1) gives left, right, up and down
    // plus forward, and only back stays clear.
    d.UpdateNormal({0, 0, 1});
    EXPECT_TRUE(d.forward && d.left && d.right && d.up && d.down);
    EXPECT_FALSE(d.back);
    d.UpdateNormal({0.5f, 0.5f, 0.5f});  // sets nothing new, clears nothing
    EXPECT_TRUE(d.forward && d.left && d.right && d.up && d.down);
    EXPECT_FALSE(d.back);
    VoxelData z;
    z.UpdateNormal({0, 0, 0});
    EXPECT_TRUE(z.forward && z.back && z.left && z.right && z.up && z.down);
}

// With the brick index over part of the keys (the rest through the hash) as without it.
TEST(VoxelMap, KeepsCreationOrderThroughRemovalAndGrowth) {
    for (bool box : {false, true}) {
        VoxelMap m;
        if (box) {
            ASSERT_TRUE(m.UseBox(VoxelInt3(-1, 0, 2), VoxelInt3(30, 31, 20)));
        }
        std::vector<VoxelInt3> keys;
        // The pair (x, y) repeats only after 53 * 31 = 1643 steps and z changes every 100, so all
        // 5000 keys differ. With z 0 or 1, the first 200 keys lie below the box corner and go
        // through the hash in both passes.
        for (int i = 0; i < 5000; ++i) keys.emplace_back((i * 7) % 53 - 1, (i * 13) % 31, i / 100);
        std::vector<VoxelInt3> order;
        for (auto& k : keys) {
            bool created;
            int32_t idx = m.FindOrAdd(k, created);
            EXPECT_EQ(m.At(idx).key, k);
            if (created) order.push_back(k);
        }
        ASSERT_EQ(m.Size(), order.size());
        // Remove every third; the rest keep their order.
        std::vector<VoxelInt3> kept;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i % 3 == 0) EXPECT_TRUE(m.Remove(order[i]));
            else kept.push_back(order[i]);
        }
        EXPECT_FALSE(m.Remove(order[0]));
        EXPECT_FALSE(m.Remove(VoxelInt3(5, 5, 60))) << "never made";
        std::vector<VoxelInt3> seen;
        m.ForEach([&](const VoxelInt3& k, const VoxelData&) { seen.push_back(k); });
        EXPECT_EQ(seen, kept) << "box " << box;
        EXPECT_EQ(m.Find(order[0]), nullptr);
        EXPECT_NE(m.Find(order[1]), nullptr);
        // A removed key made again is a new cell at the end.
        bool created = false;
        m.FindOrAdd(order[0], created);
        EXPECT_TRUE(created);
        seen.clear();
        m.ForEach([&](const VoxelInt3& k, const VoxelData&) { seen.push_back(k); });
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), order[0]);
        // 5000 keys less the 1667 removed leaves 3333, plus the one made again.
        EXPECT_EQ(m.Size(), kept.size() + 1);
    }
}
