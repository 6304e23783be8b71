# The cosine and sine tables of the library, written at build time by tools/trig_tables.cpp with the
# build machine's C library: a cross build (the web page's) runs the tool built by the host's compiler,
# so both builds hold the same values. Sets TRIG_TABLES_SOURCE.
set(TRIG_TABLES_SOURCE ${CMAKE_BINARY_DIR}/generated/trig_tables.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
set(TRIG_TABLES_INPUTS ${PROJECT_SOURCE_DIR}/tools/trig_tables.cpp ${PROJECT_SOURCE_DIR}/src/math/geometry.h
    ${PROJECT_SOURCE_DIR}/src/modeler/lathe_bodies.h)
if(CMAKE_CROSSCOMPILING)
    find_program(QUORVEX_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
    set(TRIG_TABLES_TOOL ${CMAKE_BINARY_DIR}/generated/trig_tables_host)
    add_custom_command(OUTPUT ${TRIG_TABLES_SOURCE}
        COMMAND ${QUORVEX_HOST_CXX} -std=c++20 -O2 -ffp-contract=off -fno-math-errno
            -I${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools/trig_tables.cpp -o ${TRIG_TABLES_TOOL}
        COMMAND ${TRIG_TABLES_TOOL} ${TRIG_TABLES_SOURCE}
        DEPENDS ${TRIG_TABLES_INPUTS}
        COMMENT "Computing the cosine and sine tables with the host's C library")
else()
    add_executable(quorvex_trig_tables tools/trig_tables.cpp)
    target_include_directories(quorvex_trig_tables PRIVATE src)
    add_custom_command(OUTPUT ${TRIG_TABLES_SOURCE}
        COMMAND quorvex_trig_tables ${TRIG_TABLES_SOURCE}
        DEPENDS quorvex_trig_tables
        COMMENT "Computing the cosine and sine tables")
endif()
