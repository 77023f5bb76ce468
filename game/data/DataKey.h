/*
 * Holds the key texts that connect a value in memory with its entry in the save store. A text
 * starts as the field's default, can be replaced through Reflect(), and is read through a const
 * accessor. UserControl uses the option keys for loading and for saving alike, so a replacement
 * has to be in place before its Load() runs.
 */
#pragma once
// DataKey: the texts of the sixteen keys under which the player's data is
// saved. A component singleton: the one in the scene, or one made on first
// access; its fields default to the keys the game ships with, so the keys
// are there from the first frame on whether or not a scene carries one.
#include "engine/core/Component.h"
#include "framework/core/MSingletonWithMono.h"

#include <string>

namespace Kelvo::Data {

// If a scene's component carries other texts, loads and saves move to those keys together. Values
// saved under the former texts are then no longer found, and UserControl falls back to its
// defaults.
class DataKey : public M::MSingletonWithMono<DataKey> {
    VW_COMPONENT(DataKey)
public:
    // The accessors return references to the fields: they show a later change of the text and must
    // not be kept beyond the component's life.
    const std::string& Option_Volume() const { return m_key_option_volume; }
    const std::string& Option_Bgm() const { return m_key_option_bgm; }
    const std::string& Option_Language() const { return m_key_option_language; }
    const std::string& Option_Shadow() const { return m_key_option_shadow; }
    const std::string& Option_SoftCollision() const { return m_key_option_softCollision; }
    const std::string& Option_BulletStartPosition() const { return m_key_option_bulletStartPosition; }
    const std::string& Option_BulletSpeed() const { return m_key_option_bulletSpeed; }
    const std::string& Option_BulletLoopInterval() const { return m_key_option_bulletLoopInterval; }
    const std::string& Option_CameraSpeed() const { return m_key_option_cameraSpeed; }
    const std::string& Option_CameraZoom() const { return m_key_option_cameraZoom; }
    const std::string& Option_Blockweight() const { return m_key_option_blockweight; }
    const std::string& BuyBlockKey() const { return m_key_buy_block; }
    const std::string& BuyMapKey() const { return m_key_buy_map; }
    // Not the same key as MissileColorKey(): the texts are "buy_missileColor" and "missileColor",
    // and mixing them up would let one entry overwrite the other.
    const std::string& BuyMissileColorKey() const { return m_key_buy_missileColor; }
    const std::string& MainKey() const { return m_key_main; }
    const std::string& MissileColorKey() const { return m_key_missileColor; }

    // The base part is visited first, then the fields under their own names. They are passed as
    // lvalues, so a visitor that loads can replace a default.
    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_key_option_volume", m_key_option_volume);
        v("m_key_option_bgm", m_key_option_bgm);
        v("m_key_option_language", m_key_option_language);
        v("m_key_option_shadow", m_key_option_shadow);
        v("m_key_option_softCollision", m_key_option_softCollision);
        v("m_key_option_bulletStartPosition", m_key_option_bulletStartPosition);
        v("m_key_option_bulletSpeed", m_key_option_bulletSpeed);
        v("m_key_option_bulletLoopInterval", m_key_option_bulletLoopInterval);
        v("m_key_option_cameraSpeed", m_key_option_cameraSpeed);
        v("m_key_option_cameraZoom", m_key_option_cameraZoom);
        v("m_key_option_blockweight", m_key_option_blockweight);
        v("m_key_buy_block", m_key_buy_block);
        v("m_key_buy_map", m_key_buy_map);
        v("m_key_buy_missileColor", m_key_buy_missileColor);
        v("m_key_main", m_key_main);
        v("m_key_missileColor", m_key_missileColor);
    }

    // These defaults are part of the save format. If "option_volume" were changed, Stored() would
    // find nothing and return true, and a player who had switched the sound off would hear it
    // again. The texts must also differ from one another, since two fields with the same text
    // would share one entry.
    std::string m_key_option_volume = "option_volume";
    std::string m_key_option_bgm = "option_bgm";
    std::string m_key_option_language = "option_language";
    std::string m_key_option_shadow = "option_shadow";
    std::string m_key_option_softCollision = "option_softCollision";
    std::string m_key_option_bulletStartPosition = "option_bulletStartPosition";
    std::string m_key_option_bulletSpeed = "option_bulletSpeed";
    std::string m_key_option_bulletLoopInterval = "option_bulletLoopInterval";
    std::string m_key_option_cameraSpeed = "option_cameraSpeed";
    std::string m_key_option_cameraZoom = "option_cameraZoom";
    // Written with a small w, unlike the BlockWeight field it serves; correcting the spelling
    // would orphan the stored value.
    std::string m_key_option_blockweight = "option_blockweight";
    std::string m_key_buy_block = "buy_block";
    std::string m_key_buy_map = "buy_map";
    std::string m_key_buy_missileColor = "buy_missileColor";
    std::string m_key_main = "main";
    std::string m_key_missileColor = "missileColor";
};

} // namespace Kelvo::Data
