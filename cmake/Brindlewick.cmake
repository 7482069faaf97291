# Shared helpers for the project's CMake files.

set(BW_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# CI turns this on so that a new warning fails the build instead of
# scrolling by; left off by default so a newer compiler's new warnings do not
# stop a developer's build.
option(BW_WERROR "Treat compiler warnings as errors" OFF)
if(BW_WERROR)
  list(APPEND BW_WARNINGS -Werror)
endif()

# Instrumented builds for the sanitizer runs (scripts/test-sanitizers):
# "address" (AddressSanitizer with UndefinedBehaviorSanitizer) or "thread".
# Applied to every target, SQLite included, so that its locks and memory are
# seen too.
set(BW_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE BW_SANITIZE PROPERTY STRINGS "" address thread)
if(BW_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(BW_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT BW_SANITIZE STREQUAL "")
  message(FATAL_ERROR "BW_SANITIZE must be empty, address or thread, not ${BW_SANITIZE}")
endif()

# bw_library(name SOURCES ... [LIBS ...])
# One static library per app folder; they are linked together into
# brindlewick_app and used one by one in tests.
function(bw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/app")
  target_compile_options(${name} PRIVATE ${BW_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY BW_APP_LIBRARIES ${name})
endfunction()

# bw_test(name SOURCES ... [LIBS ...] [LABELS ...] [ENV ...] [WRAPPER ...])
# One executable and one CTest entry per test file.
function(bw_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;WRAPPER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${BW_WARNINGS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/common")
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}>)
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # Instrumented code runs several times slower, more so on a loaded machine.
  if(BW_SANITIZE)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRINDLEWICK_SYNC_CORE=${BW_SYNC_CORE_PATH};${ARG_ENV}")
  bw_label_target(${name} ${ARG_LABELS})
endfunction()

# bw_label_target(target label...)
# Counts the target among the programs the tests of these labels run, so
# that `tests_<label>` builds exactly them: the sanitizer runs build the
# unit and db programs only, not the whole tree.
function(bw_label_target target)
  foreach(_label ${ARGN})
    set_property(GLOBAL APPEND PROPERTY BW_LABEL_TARGETS_${_label} ${target})
    set_property(GLOBAL APPEND PROPERTY BW_TEST_LABELS ${_label})
  endforeach()
endfunction()

function(_bw_make_label_targets)
  get_property(_labels GLOBAL PROPERTY BW_TEST_LABELS)
  list(REMOVE_DUPLICATES _labels)
  foreach(_label ${_labels})
    get_property(_targets GLOBAL PROPERTY BW_LABEL_TARGETS_${_label})
    add_custom_target(tests_${_label})
    add_dependencies(tests_${_label} ${_targets})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _bw_make_label_targets)

# Folder names to leave out of a build, for working on one part at a time.
set(BW_SKIP "" CACHE STRING "Folders under app/, tests/ and bench/ to leave out")

# Includes every subfolder that has a CMakeLists.txt, so parts of the
# project can be added without touching the parent folder's file.
macro(bw_add_subfolders)
  file(GLOB _bw_children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT _bw_children)
  foreach(_bw_child ${_bw_children})
    if(_bw_child IN_LIST BW_SKIP)
      continue()
    endif()
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${_bw_child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_bw_child}/CMakeLists.txt")
      add_subdirectory(${_bw_child})
    endif()
  endforeach()
endmacro()
