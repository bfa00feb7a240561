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
