# libFuzzer targets, one per reader of outside bytes, built only with -DZUB_FUZZERS=ON and clang.
# They are named fuzz_<reader> so that scripts/fuzz finds them wherever they are declared.
option(ZUB_FUZZERS "Build the libFuzzer targets of the readers of outside bytes (clang)" OFF)
if(ZUB_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZUB_FUZZERS needs clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
endif()

# zub_add_fuzzer(<name> SOURCES <files...> [INCLUDES <dirs...>] [LIBS <targets...>]
#                [INSTRUMENT <libraries...>])
# Coverage feedback needs the code under test instrumented: either build the reader's sources
# into the target itself, or name the libraries that hold it under INSTRUMENT.
function(zub_add_fuzzer name)
  if(NOT ZUB_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;INCLUDES;LIBS;INSTRUMENT" ${ARGN})
  foreach(library IN LISTS F_INSTRUMENT)
    target_compile_options(${library} PUBLIC -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(${library} PUBLIC -fsanitize=address,undefined)
  endforeach()
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${F_INCLUDES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
