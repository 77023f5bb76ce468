// The save store's value decoding (engine/save/SaveValue.h) on arbitrary
// stored text, for the shapes the game stores and the plain types. The first
// byte picks the type; the rest is the stored JSON text. A value that decodes
// must survive a save and a load unchanged.
#include "FuzzKit.h"

#include "engine/save/SaveValue.h"
#include "game/control/DataStorageControl.h"

#include <map>
#include <string>
#include <vector>

namespace {

using Kelvo::Control::DataStorageControl;
using Kelvo::Define;
using json = Engine::SaveCodec::json;

template <class T>
void RoundTrip(const std::string& text) {
    auto v = Engine::DecodeValue<T>("key", Engine::SaveCodec::Tag<T>(), json::parse(text, nullptr, false));
    if (!v) return;
    // What a load gives, saved and loaded again, reads in full and the same.
    const std::string saved = Engine::SaveCodec::Encode(*v).dump();
    T again{};
    std::string error;
    std::vector<std::string> dropped;
    if (!Engine::SaveCodec::Decode(json::parse(saved), again, error, "", &dropped) || !dropped.empty()) std::abort();
    if (Engine::SaveCodec::Encode(again).dump() != saved) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 14) {
    case 0: RoundTrip<DataStorageControl::MainData>(text); break;
    case 1: RoundTrip<DataStorageControl::CarColorMap>(text); break;
    case 2: RoundTrip<DataStorageControl::MissileColorMap>(text); break;
    case 3: RoundTrip<std::vector<Define::MapType>>(text); break;
    case 4: RoundTrip<std::vector<Define::MissileType>>(text); break;
    case 5: RoundTrip<std::string>(text); break;
    case 6: RoundTrip<bool>(text); break;
    case 7: RoundTrip<int32_t>(text); break;
    case 8: RoundTrip<int64_t>(text); break;
    case 9: RoundTrip<uint8_t>(text); break;
    case 10: RoundTrip<uint64_t>(text); break;
    case 11: RoundTrip<std::map<int32_t, int32_t>>(text); break;
    case 12: RoundTrip<float>(text); break;
    case 13: RoundTrip<std::vector<double>>(text); break;
    }
    return 0;
}
