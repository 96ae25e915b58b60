# The libraries the engine links, as one target, `bl_dependencies`, found the way the platform's
# builds find them:
#  - pkg-config (the default on the desktop): the Debian packages of scripts/packages.
#  - packages (the default for an Android NDK build): the libraries' own CMake package files
#    (SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, zstd), zlib from the toolchain, libplist, EGL and
#    GLES 2 as plain libraries. The app's build puts the prebuilt libraries of each ABI where
#    CMAKE_FIND_ROOT_PATH or CMAKE_PREFIX_PATH points.
if(ANDROID)
  set(bl_default_dependencies packages)
else()
  set(bl_default_dependencies pkg-config)
endif()
set(BL_DEPENDENCIES "${bl_default_dependencies}" CACHE STRING "How the engine's libraries are found: pkg-config or packages")
set_property(CACHE BL_DEPENDENCIES PROPERTY STRINGS pkg-config packages)

add_library(bl_dependencies INTERFACE)
find_package(Threads REQUIRED)
if(BL_DEPENDENCIES STREQUAL "pkg-config")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer SDL2_ttf)
  pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
  pkg_check_modules(GLES REQUIRED IMPORTED_TARGET egl glesv2)
  pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
  pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
  pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
  target_link_libraries(bl_dependencies INTERFACE PkgConfig::SDL2 PkgConfig::PLIST PkgConfig::GLES PkgConfig::ZLIB
    PkgConfig::HARFBUZZ PkgConfig::ZSTD Threads::Threads)
elseif(BL_DEPENDENCIES STREQUAL "packages")
  # One install prefix per ABI below one folder, so one set of arguments serves every ABI.
  set(BL_ANDROID_PREFIXES "" CACHE PATH "A folder holding one install prefix per Android ABI, named after the ABI")
  if(ANDROID AND BL_ANDROID_PREFIXES)
    list(APPEND CMAKE_FIND_ROOT_PATH "${BL_ANDROID_PREFIXES}/${ANDROID_ABI}")
  endif()
  find_package(SDL2 REQUIRED CONFIG)
  find_package(SDL2_image REQUIRED CONFIG)
  find_package(SDL2_mixer REQUIRED CONFIG)
  find_package(SDL2_ttf REQUIRED CONFIG)
  find_package(zstd REQUIRED CONFIG)
  find_package(ZLIB REQUIRED)
  find_path(BL_PLIST_INCLUDE_DIR plist/plist.h REQUIRED)
  find_library(BL_PLIST_LIBRARY NAMES plist-2.0 plist REQUIRED)
  find_library(BL_EGL_LIBRARY EGL REQUIRED)
  find_library(BL_GLES_LIBRARY GLESv2 REQUIRED)
  find_path(BL_GLES_INCLUDE_DIR GLES2/gl2.h REQUIRED)
  # Shared where the package has both: SDL2 on Android is a shared library of its own, loaded
  # by the app before this one.
  foreach(lib SDL2::SDL2 SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer SDL2_ttf::SDL2_ttf)
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "The ${lib} package defines no ${lib} target (a static-only build?)")
    endif()
  endforeach()
  if(TARGET zstd::libzstd_shared)
    set(bl_zstd zstd::libzstd_shared)
  else()
    set(bl_zstd zstd::libzstd_static)
  endif()
  target_include_directories(bl_dependencies INTERFACE ${BL_PLIST_INCLUDE_DIR} ${BL_GLES_INCLUDE_DIR})
  target_link_libraries(bl_dependencies INTERFACE SDL2::SDL2 SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer
    SDL2_ttf::SDL2_ttf ${bl_zstd} ZLIB::ZLIB ${BL_PLIST_LIBRARY} ${BL_EGL_LIBRARY} ${BL_GLES_LIBRARY} Threads::Threads)
else()
  message(FATAL_ERROR "BL_DEPENDENCIES must be pkg-config or packages, not '${BL_DEPENDENCIES}'")
endif()
