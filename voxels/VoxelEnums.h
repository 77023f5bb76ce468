#pragma once
// The settings enumerations of a voxelization run.
#include "engine/core/Enum.h"

#include <cstdint>

namespace MVoxels {

// Sampling step along a triangle as a fraction of the cell edge.
enum class Precision : int32_t { Low = 0, Standard = 1, High = 2, VeryHigh = 3 };
enum class VoxelSizeType : int32_t { Subdivision = 0, AbsoluteSize = 1 };
// Only SeparateVoxels produces an object (one per cell).
enum class GenerationType : int32_t { SingleMesh = 0, SeparateVoxels = 1 };
enum class UVConversion : int32_t { None = 0, SourceMesh = 1, VoxelMesh = 2 };
enum class FillCenterMethod : int32_t { None = 0, ScanlineXAxis = 1, ScanlineYAxis = 2, ScanlineZAxis = 3 };

// The step as a fraction of the edge; an unknown value samples as Standard.
inline float PrecisionFactor(Precision p) {
    switch (p) {
    case Precision::Low: return 0.25f;
    case Precision::Standard: return 0.125f;
    case Precision::High: return 0.0625f;
    case Precision::VeryHigh: return 0.03125f;
    }
    return 0.125f;
}

} // namespace MVoxels

VW_ENUM_NAMES(MVoxels::Precision, {MVoxels::Precision::Low, "Low"}, {MVoxels::Precision::Standard, "Standard"},
              {MVoxels::Precision::High, "High"}, {MVoxels::Precision::VeryHigh, "VeryHigh"});
VW_ENUM_NAMES(MVoxels::VoxelSizeType, {MVoxels::VoxelSizeType::Subdivision, "Subdivision"},
              {MVoxels::VoxelSizeType::AbsoluteSize, "AbsoluteSize"});
VW_ENUM_NAMES(MVoxels::GenerationType, {MVoxels::GenerationType::SingleMesh, "SingleMesh"},
              {MVoxels::GenerationType::SeparateVoxels, "SeparateVoxels"});
VW_ENUM_NAMES(MVoxels::UVConversion, {MVoxels::UVConversion::None, "None"},
              {MVoxels::UVConversion::SourceMesh, "SourceMesh"}, {MVoxels::UVConversion::VoxelMesh, "VoxelMesh"});
VW_ENUM_NAMES(MVoxels::FillCenterMethod, {MVoxels::FillCenterMethod::None, "None"},
              {MVoxels::FillCenterMethod::ScanlineXAxis, "ScanlineXAxis"},
              {MVoxels::FillCenterMethod::ScanlineYAxis, "ScanlineYAxis"},
              {MVoxels::FillCenterMethod::ScanlineZAxis, "ScanlineZAxis"});
