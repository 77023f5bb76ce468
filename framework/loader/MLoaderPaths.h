#pragma once
// Where the loader keeps files, and the one way it turns an item's path into
// a file: inside its folder or not at all.
#include <filesystem>
#include <optional>
#include <string>

namespace M::MLoaderPaths {

// The game's data folder: the save store's folder (--save-dir, else
// $XDG_DATA_HOME/voxelwreck or ~/.local/share/voxelwreck).
std::string PersistentDataPath();
// $XDG_CACHE_HOME/voxelwreck, or ~/.cache/voxelwreck.
std::string TemporaryCachePath();
// The resources folder the game's own assets are read from.
std::string StreamingAssetsPath();

// The file for an item path ("/dir/name.bin", escapes such as "%20"
// decoded) under the folder. Empty, with the reason, when the path would
// end up outside it: ".." or "." segments, empty segments (an absolute path
// after the folder), a drive name, a backslash or NUL, or a symbolic link
// inside the folder that leads out of it.
std::optional<std::filesystem::path> FileInFolder(const std::string& folder, const std::string& itemPath,
                                                  std::string& why);

// Writes the bytes to a temporary file beside the target and renames it
// into place, creating the folders on the way, so a crash mid-write never
// leaves a truncated file under the final name.
bool WriteFileReplacing(const std::filesystem::path& file, const std::string& bytes, std::string& why);

} // namespace M::MLoaderPaths
