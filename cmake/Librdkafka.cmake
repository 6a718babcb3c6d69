# The Kafka library. By default the pinned librdkafka, built once from Debian's own source package
# into the cache by scripts/librdkafka and linked statically, so the program, the tests, the tools
# and the benchmarks all speak to brokers with the same current client. TESSARON_SYSTEM_RDKAFKA
# links the system's shared librdkafka instead (Debian 12: 2.0.2; README says what it cannot do).
set(TESSARON_RDKAFKA_PINNED 2.14.2)
option(TESSARON_SYSTEM_RDKAFKA "Link the system's librdkafka instead of building the pinned one" OFF)

add_library(TessaronRdKafka INTERFACE)
if(TESSARON_SYSTEM_RDKAFKA)
  pkg_check_modules(RDKAFKA REQUIRED IMPORTED_TARGET rdkafka)
  target_link_libraries(TessaronRdKafka INTERFACE PkgConfig::RDKAFKA)
  message(STATUS "librdkafka: the system's ${RDKAFKA_VERSION} (TESSARON_SYSTEM_RDKAFKA)")
else()
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/librdkafka ${TESSARON_RDKAFKA_PINNED}
                  OUTPUT_VARIABLE rdkafka_answer OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rdkafka_result)
  if(NOT rdkafka_result EQUAL 0)
    message(FATAL_ERROR "librdkafka ${TESSARON_RDKAFKA_PINNED} could not be built (why is said above); "
                        "-DTESSARON_SYSTEM_RDKAFKA=ON builds against the system's librdkafka instead")
  endif()
  # The folder, then the mends the version built would not take.
  string(REPLACE "\n" ";" rdkafka_answer "${rdkafka_answer}")
  list(POP_FRONT rdkafka_answer rdkafka_prefix)
  # Its package configuration finds lz4 with a module it installs beside itself.
  list(APPEND CMAKE_MODULE_PATH ${rdkafka_prefix}/lib/cmake/RdKafka)
  # The folder the script names now, never one a previous configure remembered: a build made with
  # other options lives in another folder.
  set(RdKafka_DIR "${rdkafka_prefix}/lib/cmake/RdKafka" CACHE PATH "The pinned librdkafka's package configuration" FORCE)
  find_package(RdKafka CONFIG REQUIRED PATHS ${rdkafka_prefix} NO_DEFAULT_PATH)
  target_link_libraries(TessaronRdKafka INTERFACE RdKafka::rdkafka)
  message(STATUS "librdkafka: ${RdKafka_VERSION}, static, from ${rdkafka_prefix}")
  if(rdkafka_answer)
    list(JOIN rdkafka_answer ", " rdkafka_unmended)
    message(WARNING "librdkafka ${RdKafka_VERSION} is built without these mends of scripts/librdkafka-patches/, "
                    "which do not apply to it: ${rdkafka_unmended}. The faults they mend remain in this build.")
  endif()
endif()
