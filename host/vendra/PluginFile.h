// What vendra learns of a plug-in file without loading it.
#pragma once

#include <string>
#include <vector>

namespace vendra {

// The filter description of a plug-in: the third "|"-separated field of its DESCRIPTION section,
// or empty when the file carries none. False when the file is not a readable ELF file.
bool ReadPluginDescription(const std::string& Path, std::string& Description);

// The plug-in files (*.so, the host module excepted) in the folders, in name order per folder.
std::vector<std::string> FindPlugins(const std::vector<std::string>& Folders);

} // namespace vendra
