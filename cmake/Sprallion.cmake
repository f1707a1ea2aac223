# Common compile options and the helpers every folder uses.

add_library(sprallion_options INTERFACE)
target_compile_options(sprallion_options INTERFACE -Wall -Wextra)
if(SPRALLION_WERROR)
  target_compile_options(sprallion_options INTERFACE -Werror)
endif()
target_include_directories(sprallion_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(sprallion_options INTERFACE
  SPRALLION_VERSION="${PROJECT_VERSION}"
  SPRALLION_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

if(SPRALLION_SANITIZE STREQUAL "address")
  # float-cast-overflow is not part of GCC's "undefined": a real converted to an integer
  # that cannot hold it must stop the run as well.
  target_compile_options(sprallion_options INTERFACE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(sprallion_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
elseif(SPRALLION_SANITIZE STREQUAL "thread")
  target_compile_options(sprallion_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(sprallion_options INTERFACE -fsanitize=thread)
elseif(SPRALLION_SANITIZE)
  message(FATAL_ERROR "Unknown SPRALLION_SANITIZE value '${SPRALLION_SANITIZE}'")
endif()
if(SPRALLION_FUZZ)
  # Instrument everything for coverage; the targets add the fuzzer driver.
  target_compile_options(sprallion_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow)
  target_link_options(sprallion_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# sprallion_library(<target> [DIRS d...] [DEPS t...])
# A static library of every .cpp in the given folders (default: the current one).
function(sprallion_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # An empty folder still gets its target, so later folders can depend on it.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE sprallion_options ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC sprallion_options ${ARG_DEPS})
endfunction()

# sprallion_version_block(<target>)
# Links the program's version note (cmake/VersionBlock.cpp.in) into an executable or library.
function(sprallion_version_block target)
  get_target_property(VERSION_TARGET ${target} OUTPUT_NAME)
  if(NOT VERSION_TARGET)
    set(VERSION_TARGET ${target})
  endif()
  set(VERSION_RELEASE ${PROJECT_VERSION_PATCH})
  if(NOT VERSION_RELEASE)
    set(VERSION_RELEASE 0)
  endif()
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_VersionBlock.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionBlock.cpp.in ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
endfunction()

# What a test sees of the environment: only the SPRALLION_ settings it gives itself. Every test
# unsets, before it starts, each SPRALLION_ name the sources spell, so that a player's program
# folder, registry, backends or script reach no test, nor any process a test starts, whichever
# test forgets to set them. The names are read from the sources once per configure.

# sprallion_test_seal(<out-var> [KEEP <name>...])
# The ENVIRONMENT_MODIFICATION entries that unset those names, less the kept ones.
function(sprallion_test_seal out)
  cmake_parse_arguments(ARG "" "" "KEEP" ${ARGN})
  get_property(names GLOBAL PROPERTY SPRALLION_ENVIRONMENT_NAMES)
  if(NOT names)
    # Every source folder; not the build trees, nor hidden ones such as git's.
    file(GLOB folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/*)
    foreach(folder ${folders})
      get_filename_component(folder_name ${folder} NAME)
      cmake_path(IS_PREFIX folder ${CMAKE_BINARY_DIR} holds_build)
      if(NOT IS_DIRECTORY ${folder} OR folder_name MATCHES "^(\\.|build$)" OR holds_build)
        continue()
      endif()
      file(GLOB_RECURSE sources ${folder}/*.cpp ${folder}/*.h ${folder}/*.c)
      foreach(source ${sources})
        file(STRINGS ${source} lines REGEX "\"SPRALLION_[A-Z0-9_]+\"")
        string(REGEX MATCHALL "\"SPRALLION_[A-Z0-9_]+\"" found "${lines}")
        string(REPLACE "\"" "" found "${found}")
        list(APPEND names ${found})
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES names)
    list(SORT names)
    set_property(GLOBAL PROPERTY SPRALLION_ENVIRONMENT_NAMES ${names})
  endif()
  set(entries)
  foreach(name ${names})
    if(NOT name IN_LIST ARG_KEEP)
      list(APPEND entries "${name}=unset:")
    endif()
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# Every add_test goes through here: at the end of its folder, when the test's own properties are
# set, the seal goes before its own ENVIRONMENT_MODIFICATION entries, keeping the SPRALLION_
# names its ENVIRONMENT sets. The arguments reach the built-in command unchanged.
function(add_test)
  set(call "_add_test(")
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE ${last})
    string(APPEND call " [==[${ARGV${i}}]==]")
  endforeach()
  cmake_language(EVAL CODE "${call})")
  if(ARGV0 STREQUAL "NAME")
    set(name "${ARGV1}")
  else()
    set(name "${ARGV0}")
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _sprallion_seal_test [==[${name}]==])")
endfunction()

function(_sprallion_seal_test name)
  get_test_property(${name} ENVIRONMENT environment)
  get_test_property(${name} ENVIRONMENT_MODIFICATION own)
  set(keep)
  foreach(entry ${environment})
    if(entry MATCHES "^(SPRALLION_[A-Za-z0-9_]*)=")
      list(APPEND keep ${CMAKE_MATCH_1})
    endif()
  endforeach()
  sprallion_test_seal(seal KEEP ${keep})
  if(own)
    list(APPEND seal ${own})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION "${seal}")
endfunction()

# The main of every test program (tests/TestMain.cpp), where the tests' packages are found.
if(SPRALLION_TESTS)
  add_library(sprallion_test_main STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
  target_link_libraries(sprallion_test_main PUBLIC GTest::gtest)
  target_link_libraries(sprallion_test_main PRIVATE sprallion_options)
  target_compile_definitions(sprallion_test_main PRIVATE SPRALLION_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
endif()

# sprallion_test(<name> DIRS d... DEPS t... [LABELS l...])
# One GoogleTest executable; every case becomes a CTest test.
function(sprallion_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;LABELS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  sprallion_version_block(${name})
  target_link_libraries(${name} PRIVATE sprallion_options ${ARG_DEPS} sprallion_test_main GTest::gtest GTest::gmock Threads::Threads)
  set(properties TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
  # The cases are known only when CTest lists them; a file CTest reads after that list seals
  # them (a list-valued property does not pass through the discovery's PROPERTIES).
  sprallion_test_seal(seal)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_sealed.cmake @ONLY CONTENT
"if(DEFINED ${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION [==[${seal}]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_sealed.cmake)
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt, in name order.
function(sprallion_add_subdirectories)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT dirs)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
