/*
 * Holds the installed host in a function-local static, created on first use, so static
 * initialisation order does not matter.
 */
#include "voxels/VoxelHost.h"

namespace MVoxels {

namespace {
std::shared_ptr<VoxelHost>& Slot() {
    static std::shared_ptr<VoxelHost> host;
    return host;
}
} // namespace

VoxelHost* VoxelHost::Current() { return Slot().get(); }
// Drops the slot's share of the previous host, so pointers from Current() should not be kept.
void VoxelHost::Install(std::shared_ptr<VoxelHost> host) { Slot() = std::move(host); }

} // namespace MVoxels
