# The CLAP build of the plug-in: Korvani_CLAP, made by the vendored
# clap-juce-extensions wrapper from the same shared code as the other formats.
# The wrapper normally brings clap and clap-helpers in as git submodules and
# defines its targets in its own CMakeLists.txt; here the same targets are
# made from the copies in third_party/ (see third_party/README.md), so the
# build needs no network and no submodules.
set(KORVANI_THIRD_PARTY "${CMAKE_CURRENT_LIST_DIR}/../third_party")
cmake_path(NORMAL_PATH KORVANI_THIRD_PARTY)
set(KORVANI_CLAP_ID "app.korvani.korvani")

# Header-only: the plug-in interface and the C++ helpers the wrapper builds on.
add_library(clap INTERFACE)
target_include_directories(clap SYSTEM INTERFACE "${KORVANI_THIRD_PARTY}/clap/include")
add_library(clap-core ALIAS clap)
add_library(clap-helpers INTERFACE)
target_include_directories(clap-helpers SYSTEM INTERFACE "${KORVANI_THIRD_PARTY}/clap-helpers/include")
target_link_libraries(clap-helpers INTERFACE clap)

set(KORVANI_CJE "${KORVANI_THIRD_PARTY}/clap-juce-extensions")

# The optional processor and parameter extensions (the wrapper looks for them
# on the processor). Korvani does not use them, but the wrapper links them.
# The wrapper's helper links this library into the shared code; its headers
# and definitions stay private so that the shared code compiles exactly as it
# does for the other formats (and the sanitizer build, which has no CLAP).
add_library(clap_juce_extensions STATIC "${KORVANI_CJE}/src/extensions/clap-juce-extensions.cpp")
target_include_directories(clap_juce_extensions SYSTEM PRIVATE "${KORVANI_CJE}/include")
target_link_libraries(clap_juce_extensions PRIVATE clap-core clap-helpers)
set_target_properties(clap_juce_extensions PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    CXX_VISIBILITY_PRESET hidden)

# The wrapper's source, compiled into the CLAP target.
add_library(clap_juce_sources INTERFACE)
set_property(TARGET clap_juce_sources PROPERTY CXX_STANDARD ${CMAKE_CXX_STANDARD})
set_property(TARGET clap_juce_sources PROPERTY CLAP_JUCE_SOURCE_DIR "${KORVANI_CJE}")
target_sources(clap_juce_sources INTERFACE "${KORVANI_CJE}/src/wrapper/clap-juce-wrapper.cpp")
target_include_directories(clap_juce_sources SYSTEM INTERFACE "${KORVANI_CJE}/include")
target_compile_definitions(clap_juce_sources INTERFACE HAS_CLAP_JUCE_EXTENSIONS=1)
# The wrapper copies names into CLAP's fixed-size fields with strncpy bounded by
# the field size. Korvani's names (the bus "Output"; it has no parameters) are
# far shorter, so they always end in a zero; GCC warns about the pattern itself.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties("${KORVANI_CJE}/src/wrapper/clap-juce-wrapper.cpp"
        PROPERTIES COMPILE_OPTIONS "-Wno-stringop-truncation")
endif()

include("${KORVANI_CJE}/cmake/ClapTargetHelpers.cmake")

# Korvani is an instrument that is also a note effect: notes in, snapped notes
# out, and the built-in piano on a stereo audio port.
clap_juce_extensions_plugin(TARGET Korvani
    CLAP_ID "${KORVANI_CLAP_ID}"
    CLAP_FEATURES instrument note-effect stereo)
