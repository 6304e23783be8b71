# Model tests that depend on what lies outside the repository: the shared real model files, Debian's
# lib3ds as an independent reader, and clang's libFuzzer. Each is built only when it is there.

cmake_path(SET QUORVEX_MODELS_DIR NORMALIZE "${PROJECT_SOURCE_DIR}/../shared/models")
if(IS_DIRECTORY "${QUORVEX_MODELS_DIR}")
    target_compile_definitions(quorvex_tests PRIVATE QUORVEX_MODELS_DIR="${QUORVEX_MODELS_DIR}")
endif()

find_path(LIB3DS_INCLUDE_DIR lib3ds/file.h)
find_library(LIB3DS_LIBRARY NAMES 3ds lib3ds-1)
if(LIB3DS_INCLUDE_DIR AND LIB3DS_LIBRARY)
    target_compile_definitions(quorvex_tests PRIVATE QUORVEX_LIB3DS)
    target_include_directories(quorvex_tests SYSTEM PRIVATE ${LIB3DS_INCLUDE_DIR})
    target_link_libraries(quorvex_tests PRIVATE ${LIB3DS_LIBRARY})
endif()

# A short bounded fuzz run of both readers, in a clang build of its own below this build directory.
find_program(QUORVEX_CLANGXX clang++)
if(QUORVEX_CLANGXX)
    add_test(NAME fuzz.model_readers
        COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fuzz 5 ${CMAKE_BINARY_DIR}/fuzz-build)
    set_tests_properties(fuzz.model_readers PROPERTIES TIMEOUT 600)
endif()
