#pragma once
// A grid as a view shows it, shared by every tab, the CLI and the dumps.
#include <string>
#include <vector>

namespace navelo {

// A grid as shown: its control name, header row and data rows.
struct GridText {
    std::string name;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

}  // namespace navelo
