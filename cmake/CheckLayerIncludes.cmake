# Fails when a file of one layer includes a header of a layer above it.
# -DLAYER_DIR=<folder> -DFORBIDDEN=<a|b|c> -DSTAMP=<file>
file(GLOB_RECURSE files "${LAYER_DIR}/*.h" "${LAYER_DIR}/*.cpp" "${LAYER_DIR}/*.ui")
set(bad "")
foreach(f ${files})
    file(STRINGS "${f}" lines REGEX "(#include[ \t]*[\"<]|<header>)(${FORBIDDEN})/")
    foreach(l ${lines})
        string(APPEND bad "\n  ${f}: ${l}")
    endforeach()
endforeach()
if(bad)
    message(FATAL_ERROR "A lower layer includes a higher one:${bad}")
endif()
file(WRITE "${STAMP}" "")
