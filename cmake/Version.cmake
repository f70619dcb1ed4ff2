# The version every build carries: the project's version, then the date and time
# of the commit it is built from and that commit, "1.0+git20261208141200.d6f3f18",
# so that each commit's package is newer than the one before. Outside a git
# checkout it is the project's version alone. A new commit configures anew.
set(SHIFTSCHED_VERSION ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%cd.%h --date=format-local:%Y%m%d%H%M%S
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE failed)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed AND commit)
    set(SHIFTSCHED_VERSION "${PROJECT_VERSION}+git${commit}")
    # logs/HEAD grows with every commit, checkout and reset of this worktree.
    foreach(file HEAD logs/HEAD)
      if(EXISTS ${git_dir}/${file})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/${file})
      endif()
    endforeach()
  endif()
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/Version.cpp.in ${PROJECT_BINARY_DIR}/generated/Version.cpp @ONLY)
