#pragma once
// The file names of a frame animation: a printf format with one %d, numbered first..last.
#include <string>
#include <vector>

std::vector<std::string> frameNames(const char* format, int first, int last);
