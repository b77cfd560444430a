# The package's version: each build's package orders after the one before it, so
# that installing a rebuilt package replaces the program. The project's version,
# then the time (UTC) of the commit the sources are at, then that commit:
# 1.0+git20261213204410.4f35e82c19. The date, as a Debian changelog writes it, is
# that commit's, and so is the day (2026-12-13, as AppStream's releases write it).
# Outside a git checkout: the project's version and the time now.
# Also run as a script by the package's tests (tests/package/version.sh):
#   cmake -DSOURCE=<folder> -DPROJECT_VERSION=<version> -P PackageVersion.cmake
# prints the version, the date and the day on three lines.

function(motivo_package_version source project_version out_version out_date out_day)
  set(version ${project_version})
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  string(TIMESTAMP day "%Y-%m-%d" UTC)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC LC_ALL=C ${GIT_EXECUTABLE} log -1 --abbrev=10
                            "--format=%cd.%h" "--date=format-local:%Y%m%d%H%M%S"
                    WORKING_DIRECTORY ${source} OUTPUT_VARIABLE commit RESULT_VARIABLE status
                    ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC LC_ALL=C ${GIT_EXECUTABLE} log -1 "--format=%cd"
                            "--date=format-local:%a, %d %b %Y %H:%M:%S +0000"
                    WORKING_DIRECTORY ${source} OUTPUT_VARIABLE commit_date
                    ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND commit MATCHES "^[0-9]+\\.[0-9a-f]+$")
      set(version ${project_version}+git${commit})
      set(date ${commit_date})
      string(REGEX REPLACE "^([0-9][0-9][0-9][0-9])([0-9][0-9])([0-9][0-9]).*" "\\1-\\2-\\3" day ${commit})
    endif()
  endif()
  set(${out_version} ${version} PARENT_SCOPE)
  set(${out_date} ${date} PARENT_SCOPE)
  set(${out_day} ${day} PARENT_SCOPE)
endfunction()

# The file git appends to at every commit, pull and checkout; empty outside a checkout.
function(motivo_git_head_log source out_path)
  set(path "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path logs/HEAD
                    WORKING_DIRECTORY ${source} OUTPUT_VARIABLE path
                    ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT EXISTS "${path}")
      set(path "")
    endif()
  endif()
  set(${out_path} ${path} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  motivo_package_version(${SOURCE} ${PROJECT_VERSION} version date day)
  message(NOTICE "${version}\n${date}\n${day}")
endif()
