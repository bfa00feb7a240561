# quintara_warnings(target): the project's warning set, errors in CI (QUINTARA_WERROR).
function(quintara_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(QUINTARA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
