#pragma once
// Android builds: the game's assets are packed in the app, where only the asset manager can read
// them, while every loader (images, sounds, fonts, texts) opens files by path. So the packed tree
// is copied once into a directory of the app's own and read from there.
#include <android/asset_manager.h>

#include <string>

namespace android_host {

// The list of packed asset files, one relative path a line, at the root of the packed assets.
// The asset manager cannot list folders, so the build writes it (hosts/android/list_assets.cmake).
inline constexpr const char* kAssetIndex = "balloonlab-assets.txt";

// Copies every file the index lists from `manager` into `dir` (created when missing), unless
// `dir` already holds the copy made from the same index. The index is copied last, so a copy cut
// short is made again at the next launch. False, with `error` set, when the index or a listed
// file cannot be read or written, or a name would leave `dir` (absolute, or with a ".." part);
// the files that could be copied are in place all the same.
bool extractAssets(AAssetManager* manager, const std::string& dir, std::string* error);

}  // namespace android_host
