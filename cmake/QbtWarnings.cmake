# Project-wide compiler settings shared by every target (warnings, the sanitizer build, hidden
# visibility), and the functions that make the libraries of the core and the plug-ins from them.
add_library(qbt_options INTERFACE)
target_compile_options(qbt_options INTERFACE -Wall -Wextra)
# GCC 12 reports -Wrestrict on std::string concatenation at -O3 where nothing overlaps (a known
# false positive of that release); it would make the benchmark build noisy.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(qbt_options INTERFACE -Wno-restrict)
endif()
if(QBT_WERROR)
  target_compile_options(qbt_options INTERFACE -Werror)
endif()
target_include_directories(qbt_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(QBT_SANITIZE)
  target_compile_options(qbt_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(qbt_options INTERFACE -fsanitize=address,undefined)
endif()

# Every library is built with hidden visibility, inline functions and templates too: both plug-ins
# link the same libraries into one host process, and each must keep its own log, parameters and
# hooks. A shared library made from them exports only what it marks with default visibility.
function(qbt_hide_symbols name)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# qbt_add_library(NAME SOURCES... [DEPS libs...]): the static library of one source folder, linking
# the libraries its sources include. C++20 is a usage requirement: whatever links it, inside the
# tree or outside, compiles the headers as C++20.
function(qbt_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC qbt_options ${ARG_DEPS})
  target_compile_features(${name} PUBLIC cxx_std_20)
  qbt_hide_symbols(${name})
endfunction()

# qbt_add_plugin(NAME SOURCES... [DEPS libs...] EXPORTS functions...): a shared library made from the
# core, such as a plug-in. It exports the functions EXPORTS names, which its sources mark with
# default visibility, and nothing else: not the core, not what the C++ library's templates
# instantiate inside it.
function(qbt_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXPORTS" ${ARGN})
  if(NOT ARG_EXPORTS)
    message(FATAL_ERROR "qbt_add_plugin(${name}): EXPORTS names no function")
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qbt_options ${ARG_DEPS})
  qbt_hide_symbols(${name})
  list(JOIN ARG_EXPORTS "; " names)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(CONFIGURE OUTPUT ${map} CONTENT "{\n  global: ${names};\n  local: *;\n};\n")
  target_link_options(${name} PRIVATE LINKER:--version-script=${map} LINKER:--exclude-libs,ALL)
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${map})
endfunction()
