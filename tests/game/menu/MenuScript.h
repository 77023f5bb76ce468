#pragma once
// Input scripts for the menu, written into a test's own folder. The menu is
// up and clickable 3 s after start (data, 1 s, the scene, the loading
// screen's closing second).
#include <fstream>
#include <string>

namespace MenuTest {

constexpr double kMenuUp = 3.0;

inline std::string WriteScript(const std::string& file, const std::string& text) {
    std::ofstream(file) << text;
    return file;
}

} // namespace MenuTest
