# JUCE 7.0.5's juce_audio_processors does not compile with clang 19 or newer:
# AudioPluginInstance has a constructor template whose initialiser clang now
# checks before any use, and no AudioProcessor constructor takes its argument
# (later JUCE versions mended it). Nothing calls that constructor, so a copy of
# the module without it, in the build directory, takes the place of Debian's
# for every target of this build. Only the real-time sanitizer build, which
# needs clang 20 or newer, includes this file.
set(_juce_modules_dir "/usr/share/juce/modules")
get_target_property(_juce_processors_path juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
if(_juce_processors_path)
    set(_juce_modules_dir "${_juce_processors_path}")
endif()
set(_juce_original "${_juce_modules_dir}/juce_audio_processors")
set(_juce_overlay_dir "${CMAKE_BINARY_DIR}/juce-for-newer-clang")
set(_juce_overlay "${_juce_overlay_dir}/juce_audio_processors")

file(REMOVE_RECURSE "${_juce_overlay}")
file(COPY "${_juce_original}" DESTINATION "${_juce_overlay_dir}")

set(_juce_instance_header "${_juce_overlay}/processors/juce_AudioPluginInstance.h")
file(READ "${_juce_instance_header}" _juce_instance_text)
set(_juce_unusable_constructor
    "    template <size_t numLayouts>\n    AudioPluginInstance (const short channelLayoutList[numLayouts][2]) : AudioProcessor (channelLayoutList) {}\n")
string(FIND "${_juce_instance_text}" "${_juce_unusable_constructor}" _juce_found)
if(_juce_found EQUAL -1)
    message(FATAL_ERROR "cmake/JuceForNewerClang.cmake: ${_juce_original}/processors/juce_AudioPluginInstance.h is not the one it mends")
endif()
string(REPLACE "${_juce_unusable_constructor}" "" _juce_instance_text "${_juce_instance_text}")
file(WRITE "${_juce_instance_header}" "${_juce_instance_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_juce_original}/processors/juce_AudioPluginInstance.h")

# The module's sources come from the copy, and its headers are found there
# first: <juce_audio_processors/...> resolves to the copy in every target.
get_target_property(_juce_sources juce_audio_processors INTERFACE_SOURCES)
list(TRANSFORM _juce_sources REPLACE "^${_juce_original}/" "${_juce_overlay}/")
set_property(TARGET juce_audio_processors PROPERTY INTERFACE_SOURCES "${_juce_sources}")
include_directories(BEFORE "${_juce_overlay_dir}")

# Two deprecations that only clang 20 and newer report, both in code of others:
# JUCE 7.0.5's literal operators (juce_Grid.h) and libstdc++ 12's own use of
# get_temporary_buffer. After JUCE's warning flags, which turn them back on.
target_compile_options(juce_recommended_warning_flags INTERFACE
    -Wno-deprecated-literal-operator -Wno-deprecated-declarations)
