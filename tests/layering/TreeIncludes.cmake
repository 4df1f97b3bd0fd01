# The include check over the project's own sources, as a test: it catches an
# include added since the last configuration. KR_INCLUDE_MAP lists the
# library folders as folder=library, separated by commas.
cmake_minimum_required(VERSION 3.25)
include(${KR_SOURCE}/cmake/KrLayers.cmake)
include(${KR_SOURCE}/cmake/KrIncludes.cmake)
string(REPLACE "," ";" map "${KR_INCLUDE_MAP}")
kr_check_includes(ROOT ${KR_SOURCE} MAP ${map})
