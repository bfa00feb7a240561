# quintara_warnings(target): the project's warning set, errors in CI (QUINTARA_WERROR).
function(quintara_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(QUINTARA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12's own string header trips -Wrestrict at -O3 wherever a literal is prepended to a
    # temporary string ("x" + std::string(...)), a known false positive of that release: in
    # Release builds it stays a warning, so that they build with errors on too.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-error=restrict>)
    endif()
  endif()
endfunction()
