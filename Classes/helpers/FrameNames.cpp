/*
 * Formats each number from first to last, both included, into a name of at most 127 characters;
 * last below first gives an empty list.
 */
#include "Classes/helpers/FrameNames.h"

#include <cstdio>

std::vector<std::string> frameNames(const char* format, int first, int last) {
    std::vector<std::string> names;
    if (last >= first) names.reserve(std::size_t(last - first + 1));
    char name[128];
    for (int i = first; i <= last; ++i) {
        std::snprintf(name, sizeof name, format, i);
        names.emplace_back(name);
    }
    return names;
}
