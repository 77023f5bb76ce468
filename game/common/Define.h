#pragma once
// Define: the game's vocabulary — paint colours, missile kinds, vehicle
// models, maps, block kinds, HUD icons — the physics layers the game uses,
// the message keys of the unlock prompts, and the rules that say which
// colours a vehicle or a missile may take.
//
// Enumeration values are stored in the player's save data, and member names
// double as resource suffixes and translation names: neither may change.
//
// TempColorTypes is scratch space shared by the colour rules: each rule
// replaces it and the caller reads it right afterwards. Main thread only.
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Material;
class Texture2D;
}

namespace Kelvo {

struct Define {
    enum class ColorType : int32_t { NONE = -1, Blue = 0, Green = 1, Modular = 2, Purple = 3, Red = 4, Yellow = 5, OnlyOne = 6 };

    enum class MissileType : int32_t {
        Acid = 0, Bullet = 1, Cluster = 2, DumDumBullet = 3, FatBullet = 4, FatMissile = 5, Fireball = 6,
        FireballBig = 7, Frost = 8, Glitter = 9, LaserBolt = 10, LaserBoltBig = 11, LightningBall = 12,
        LightningBolt = 13, Nuke = 14, Plasma = 15, Poison = 16, Rocket = 17, Shadow = 18, Sparkle = 19,
        Storm = 20, Symbol = 21
    };

    enum class CarType : int32_t {
        NONE = -1, Car1 = 0, Car2 = 1, Car3 = 2, Car4 = 3, Car5 = 4, Car6 = 5, Policecar = 6, Bus = 7,
        Truck1 = 8, Truck2 = 9
    };

    enum class MapType : int32_t { Defalut = 0, Bridge = 1, Rooftop = 2, Park = 3, Cemetery = 4 };

    enum class BlockType : int32_t {
        NONE = 0, CUBE1 = 1, CUBE2 = 2, CUBE3 = 3, CUBE4 = 4, CUBE5 = 5, CUBE6 = 6, CUBE7 = 7, CUBE8 = 8,
        CUBE9 = 9, CUBE10 = 10
    };

    enum class BlockGravityType : int32_t { NONE = 0, GRAVITY = 1, GRAVITYNONE = 2 };

    enum class IconType : int32_t {
        Camera = 0, AllVoxelReset = 1, EffectBulletReset = 2, SubBulletReset = 3, ActiveVoxelReset = 4,
        ColorVoxelReset = 5
    };

    // How a paint bullet applies its paint: to the voxel it touched, or to
    // everything its burst reaches.
    enum class TriggerType : int32_t { Singular = 0, Plural = 1 };

    // One member per way of pushing a rigid body.
    enum class ExplosionType : int32_t {
        AddExplosionForce = 0, AddForce = 1, AddForceAtPosition = 2, AddRelativeForce = 3, AddRelativeTorque = 4
    };

    struct MovementLimit {
        float min = 0.0f;
        float max = 0.0f;
        template <class V> void Reflect(V& v) {
            v("min", min);
            v("max", max);
        }
        bool operator==(const MovementLimit&) const = default;
    };

    // ---- physics layers (looked up by name in the project's layer table) ----
    static int32_t LayerActiveVoxel();
    static int32_t LayerVoxel();
    static int32_t LayerDefalut();
    // One-bit masks: 1 << (layer mod 32). A layer missing from the table
    // (-1) gives the top bit, as the mask arithmetic wraps.
    static int32_t CompareLayerActiveVoxel();
    static int32_t CompareLayerVoxel();
    static int32_t CompareLayerDefalut();

    // ---- message keys of the unlock prompt ----
    static const std::string& ColorLock();  // unlock a colour
    static const std::string& BlockLock();  // unlock a map

    // ---- colours ----
    // The car paint "Voxel/Materials/Orizin/Car_Paint_<member name>";
    // OnlyOne uses the Blue paint. Null when the material is missing.
    static std::shared_ptr<Engine::Material> GetColorMaterial(ColorType color);
    // The colour of a ColorType; values outside Blue..OnlyOne are white.
    static Engine::Color GetColorTypeToColor(ColorType color);
    // The colours a vehicle may be painted, placed in TempColorTypes, which
    // is returned. NONE gives null and leaves TempColorTypes as it was.
    static const std::vector<ColorType>* GetPassibleCarColorTypes(CarType car);
    // Fills TempColorTypes with the colours of a missile kind; a value
    // outside Acid..Symbol leaves it as it was.
    static void GetPossibleMissileColorTypes(MissileType missile);
    // TempColorTypes becomes `count` entries of Blue.
    static void TempColorTypeReset(int32_t count);
    // Index of the first entry equal to color, or 0.
    static int32_t TempColorToIndexMissileColor(ColorType color);
    static std::vector<ColorType>& TempColorTypes();

    // ---- other helpers ----
    // Thumbnail of the first map table entry of that map; null when none.
    static std::shared_ptr<Engine::Texture2D> GetMapTextrue(MapType map);
    // (max − min) × per + min.
    static float GetRateValue(float min, float max, float per);
};

} // namespace Kelvo

VW_ENUM_NAMES(Kelvo::Define::ColorType, {Kelvo::Define::ColorType::NONE, "NONE"},
              {Kelvo::Define::ColorType::Blue, "Blue"}, {Kelvo::Define::ColorType::Green, "Green"},
              {Kelvo::Define::ColorType::Modular, "Modular"}, {Kelvo::Define::ColorType::Purple, "Purple"},
              {Kelvo::Define::ColorType::Red, "Red"}, {Kelvo::Define::ColorType::Yellow, "Yellow"},
              {Kelvo::Define::ColorType::OnlyOne, "OnlyOne"});
VW_ENUM_NAMES(Kelvo::Define::MissileType, {Kelvo::Define::MissileType::Acid, "Acid"},
              {Kelvo::Define::MissileType::Bullet, "Bullet"}, {Kelvo::Define::MissileType::Cluster, "Cluster"},
              {Kelvo::Define::MissileType::DumDumBullet, "DumDumBullet"},
              {Kelvo::Define::MissileType::FatBullet, "FatBullet"},
              {Kelvo::Define::MissileType::FatMissile, "FatMissile"},
              {Kelvo::Define::MissileType::Fireball, "Fireball"},
              {Kelvo::Define::MissileType::FireballBig, "FireballBig"},
              {Kelvo::Define::MissileType::Frost, "Frost"}, {Kelvo::Define::MissileType::Glitter, "Glitter"},
              {Kelvo::Define::MissileType::LaserBolt, "LaserBolt"},
              {Kelvo::Define::MissileType::LaserBoltBig, "LaserBoltBig"},
              {Kelvo::Define::MissileType::LightningBall, "LightningBall"},
              {Kelvo::Define::MissileType::LightningBolt, "LightningBolt"},
              {Kelvo::Define::MissileType::Nuke, "Nuke"}, {Kelvo::Define::MissileType::Plasma, "Plasma"},
              {Kelvo::Define::MissileType::Poison, "Poison"}, {Kelvo::Define::MissileType::Rocket, "Rocket"},
              {Kelvo::Define::MissileType::Shadow, "Shadow"}, {Kelvo::Define::MissileType::Sparkle, "Sparkle"},
              {Kelvo::Define::MissileType::Storm, "Storm"}, {Kelvo::Define::MissileType::Symbol, "Symbol"});
VW_ENUM_NAMES(Kelvo::Define::CarType, {Kelvo::Define::CarType::NONE, "NONE"}, {Kelvo::Define::CarType::Car1, "Car1"},
              {Kelvo::Define::CarType::Car2, "Car2"}, {Kelvo::Define::CarType::Car3, "Car3"},
              {Kelvo::Define::CarType::Car4, "Car4"}, {Kelvo::Define::CarType::Car5, "Car5"},
              {Kelvo::Define::CarType::Car6, "Car6"}, {Kelvo::Define::CarType::Policecar, "Policecar"},
              {Kelvo::Define::CarType::Bus, "Bus"}, {Kelvo::Define::CarType::Truck1, "Truck1"},
              {Kelvo::Define::CarType::Truck2, "Truck2"});
VW_ENUM_NAMES(Kelvo::Define::MapType, {Kelvo::Define::MapType::Defalut, "Defalut"},
              {Kelvo::Define::MapType::Bridge, "Bridge"}, {Kelvo::Define::MapType::Rooftop, "Rooftop"},
              {Kelvo::Define::MapType::Park, "Park"}, {Kelvo::Define::MapType::Cemetery, "Cemetery"});
VW_ENUM_NAMES(Kelvo::Define::BlockType, {Kelvo::Define::BlockType::NONE, "NONE"},
              {Kelvo::Define::BlockType::CUBE1, "CUBE1"}, {Kelvo::Define::BlockType::CUBE2, "CUBE2"},
              {Kelvo::Define::BlockType::CUBE3, "CUBE3"}, {Kelvo::Define::BlockType::CUBE4, "CUBE4"},
              {Kelvo::Define::BlockType::CUBE5, "CUBE5"}, {Kelvo::Define::BlockType::CUBE6, "CUBE6"},
              {Kelvo::Define::BlockType::CUBE7, "CUBE7"}, {Kelvo::Define::BlockType::CUBE8, "CUBE8"},
              {Kelvo::Define::BlockType::CUBE9, "CUBE9"}, {Kelvo::Define::BlockType::CUBE10, "CUBE10"});
VW_ENUM_NAMES(Kelvo::Define::BlockGravityType, {Kelvo::Define::BlockGravityType::NONE, "NONE"},
              {Kelvo::Define::BlockGravityType::GRAVITY, "GRAVITY"},
              {Kelvo::Define::BlockGravityType::GRAVITYNONE, "GRAVITYNONE"});
VW_ENUM_NAMES(Kelvo::Define::IconType, {Kelvo::Define::IconType::Camera, "Camera"},
              {Kelvo::Define::IconType::AllVoxelReset, "AllVoxelReset"},
              {Kelvo::Define::IconType::EffectBulletReset, "EffectBulletReset"},
              {Kelvo::Define::IconType::SubBulletReset, "SubBulletReset"},
              {Kelvo::Define::IconType::ActiveVoxelReset, "ActiveVoxelReset"},
              {Kelvo::Define::IconType::ColorVoxelReset, "ColorVoxelReset"});
VW_ENUM_NAMES(Kelvo::Define::TriggerType, {Kelvo::Define::TriggerType::Singular, "Singular"},
              {Kelvo::Define::TriggerType::Plural, "Plural"});
VW_ENUM_NAMES(Kelvo::Define::ExplosionType, {Kelvo::Define::ExplosionType::AddExplosionForce, "AddExplosionForce"},
              {Kelvo::Define::ExplosionType::AddForce, "AddForce"},
              {Kelvo::Define::ExplosionType::AddForceAtPosition, "AddForceAtPosition"},
              {Kelvo::Define::ExplosionType::AddRelativeForce, "AddRelativeForce"},
              {Kelvo::Define::ExplosionType::AddRelativeTorque, "AddRelativeTorque"});
