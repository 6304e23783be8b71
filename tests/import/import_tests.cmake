# The importer's tests on Debian's assimp-testmodels (a test-only package) are registered only when its
# folder is there.
set(QUORVEX_ASSIMP_MODELS_DIR /usr/share/assimp/models)
if(IS_DIRECTORY "${QUORVEX_ASSIMP_MODELS_DIR}")
    target_compile_definitions(quorvex_tests PRIVATE QUORVEX_ASSIMP_MODELS_DIR="${QUORVEX_ASSIMP_MODELS_DIR}")
endif()
