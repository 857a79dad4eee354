set(CLING_ALL_LIBS "")

# cling_library(name "folder[;folder...]" deps...): a static library of the
# .cpp files in the folders and two levels of subfolders below them.
function(cling_library name folders)
  set(srcs "")
  # Files that a library of their own already holds (cling_engine_core,
  # cling_state_core) are left out of the folder's.
  get_property(taken GLOBAL PROPERTY CLING_TAKEN_SOURCES)
  foreach(folder ${folders})
    file(GLOB f CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*/*.cpp
      ${CMAKE_SOURCE_DIR}/${folder}/*/*/*.cpp)
    list(APPEND srcs ${f})
  endforeach()
  if(taken AND srcs)
    list(REMOVE_ITEM srcs ${taken})
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_compile_definitions(${name} PUBLIC CLING_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set(real_deps "")
    foreach(d ${ARGN})
      if(TARGET ${d} OR d MATCHES "::")
        list(APPEND real_deps ${d})
      endif()
    endforeach()
    target_link_libraries(${name} PUBLIC ${real_deps})
    set(CLING_ALL_LIBS ${name} ${CLING_ALL_LIBS} PARENT_SCOPE)
  endif()
endfunction()

# cling_core_library(name folder "file.cpp;..." deps...): a library of those
# files of the folder alone; the folder's own library leaves them out.
function(cling_core_library name folder files)
  set(srcs "")
  foreach(f ${files})
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/${folder}/${f})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CLING_TAKEN_SOURCES ${srcs})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${name} PUBLIC CLING_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARGN})
  set(CLING_ALL_LIBS ${CLING_ALL_LIBS} ${name} PARENT_SCOPE)
endfunction()

# cling_tests(folder deps...): one GoogleTest program for tests/<folder>.
function(cling_tests folder)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(srcs)
    set(real_deps "")
    foreach(d ${ARGN})
      if(TARGET ${d})
        list(APPEND real_deps ${d})
      endif()
    endforeach()
    # Programs above the pure cores start with the game's services installed.
    if(NOT folder MATCHES "^(engine|state|levelgen|dialogue)$")
      list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/support/installed_services.cpp)
      list(APPEND real_deps cling_services)
    endif()
    add_executable(test_${folder} ${srcs})
    target_link_libraries(test_${folder} PRIVATE ${real_deps} GTest::gtest GTest::gtest_main)
    target_include_directories(test_${folder} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    gtest_discover_tests(test_${folder} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;CLING_HEADLESS=1;CLING_USER_DIR=${CMAKE_BINARY_DIR}/test_user_data")
  endif()
endfunction()

# cling_layers(target folder allowed...): target's build fails when a file of
# folder includes a header of a folder not in allowed (cmake/check_layers.cmake).
function(cling_layers target folder)
  set_property(GLOBAL APPEND PROPERTY CLING_LAYERED_FOLDERS ${folder})
  if(NOT TARGET ${target})
    return()
  endif()
  file(GLOB_RECURSE watched CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.hpp ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  string(REPLACE "/" "_" tag "${folder}")
  set(stamp ${CMAKE_BINARY_DIR}/layers/${tag}.ok)
  string(REPLACE ";" "," allowed "${ARGN}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DALLOWED=${allowed}" -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    DEPENDS ${watched} ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking the includes of ${folder}"
    VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layers)
endfunction()

# cling_cli_tests(program "name|args|expected output" ...): one test a case
# that runs the program with those arguments and passes when its output
# matches the expected pattern.
function(cling_cli_tests program)
  foreach(c ${ARGN})
    string(REPLACE "|" ";" parts "${c}")
    list(GET parts 0 cname)
    list(GET parts 1 cargs)
    list(GET parts 2 cexpect)
    list(LENGTH parts nparts)
    separate_arguments(cargs)
    if(nparts GREATER 3)
      # A fourth field is the exit status the run must end with.
      list(GET parts 3 ccode)
      add_test(NAME ${program}_cli_${cname}
               COMMAND sh -c "\"$0\" \"$@\"; echo \"exit status $?\"" $<TARGET_FILE:${program}> ${cargs})
      set(cexpect "${cexpect}.*exit status ${ccode}")
    else()
      add_test(NAME ${program}_cli_${cname} COMMAND ${program} ${cargs})
    endif()
    set_tests_properties(${program}_cli_${cname} PROPERTIES PASS_REGULAR_EXPRESSION "${cexpect}"
      ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;CLING_HEADLESS=1;CLING_USER_DIR=${CMAKE_BINARY_DIR}/test_user_data")
  endforeach()
endfunction()

# Every folder of src/ must have had its cling_layers rule.
function(cling_check_layers_cover_src)
  get_property(layered GLOBAL PROPERTY CLING_LAYERED_FOLDERS)
  file(GLOB entries RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src/*)
  set(missing "")
  foreach(e ${entries})
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${e})
      list(FIND layered ${e} i)
      if(i EQUAL -1)
        list(APPEND missing ${e})
      endif()
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "no layer rule for: ${missing} (add a cling_layers line in CMakeLists.txt)")
  endif()
endfunction()
