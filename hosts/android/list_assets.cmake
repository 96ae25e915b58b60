# Writes INDEX: every file below ASSET_DIR, one relative path a line, sorted, leaving out the
# generator's own bookkeeping (names starting with a dot). Rewritten only when
# the list changes, so the app's packing step sees no change otherwise.
# REQUIRED (a library-only build, which packs the tree): a missing tree is an error; otherwise
# the list is empty, for builds that make no assets.
if(NOT IS_DIRECTORY "${ASSET_DIR}")
  if(REQUIRED)
    message(FATAL_ERROR "No asset tree at ${ASSET_DIR}: build the assets first (or set BL_ASSET_DIR)")
  endif()
  message(WARNING "No asset tree at ${ASSET_DIR}: the asset list is empty")
endif()
file(GLOB_RECURSE files RELATIVE "${ASSET_DIR}" "${ASSET_DIR}/*")
list(FILTER files EXCLUDE REGEX "(^|/)\\.")
list(SORT files)
list(JOIN files "\n" text)
file(WRITE "${INDEX}.new" "${text}\n")
file(COPY_FILE "${INDEX}.new" "${INDEX}" ONLY_IF_DIFFERENT)
file(REMOVE "${INDEX}.new")
