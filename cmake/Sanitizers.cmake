# QUINTARA_SANITIZE: a comma-separated list of sanitizers (e.g. "address,undefined") for every
# target, tests and tools included. A finding stops the program (no recovery), so a test that
# trips one fails.
set(QUINTARA_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
if(QUINTARA_SANITIZE)
  add_compile_options(-fsanitize=${QUINTARA_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QUINTARA_SANITIZE})
  # GCC's flow analysis sees the sanitizers' checks as paths on which a value may be unset; the
  # ordinary builds keep that warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

# Built into every executable by quintara_sanitizer_defaults(): the leak checker's suppressions of
# system libraries' lifelong caches, and stack traces for undefined behaviour.
if(QUINTARA_SANITIZE)
  add_library(quintara_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
endif()

# Links the sanitizer defaults into every executable defined in `dir` and below; called once, after
# every target is defined.
function(quintara_sanitizer_defaults dir)
  if(NOT QUINTARA_SANITIZE)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE quintara_sanitizer_defaults)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    quintara_sanitizer_defaults(${subdirectory})
  endforeach()
endfunction()
