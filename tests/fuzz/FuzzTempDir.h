#pragma once
// A scratch directory for one fuzz process, in memory when /dev/shm exists (the store syncs
// every write), removed at exit.
#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& fuzzTempDir(const char* name) {
    // Never destroyed: the exit handler below still needs it.
    static const std::string& dir = *new std::string([name] {
        std::string base = std::filesystem::is_directory("/dev/shm") ? std::string("/dev/shm")
                                                                     : std::filesystem::temp_directory_path().string();
        std::string d = base + "/bl-fuzz-" + name + "-XXXXXX";
        if (!::mkdtemp(d.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(fuzzTempDir(nullptr)); });
        return d;
    }());
    return dir;
}
