#pragma once

#include <string_view>
#include <vector>

namespace client {

// The separators of the game's compound texts ("adName,1", "1001:1;1002:2", ...).
struct SplitUtil {
    static constexpr char SPLIT_1 = '-';
    static constexpr char SPLIT_2 = ',';
    static constexpr char SPLIT_3 = ';';
    static constexpr char SPLIT_4 = ':';
    static constexpr char SPLIT_5 = '|';
    static constexpr char SPLIT_6 = '#';
    static constexpr char SPLIT_7 = '/';
    static constexpr char SPLIT_UNDERLINE = '_';

    // The parts of `text` between separators, empty parts included ("a,,b" gives "a", "", "b";
    // "" gives one empty part). The views point into `text`.
    static std::vector<std::string_view> Split(std::string_view text, char separator);
};

}  // namespace client
