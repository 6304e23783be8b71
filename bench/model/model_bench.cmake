# The readers are also measured on the largest shared real model files when the folder is there.
cmake_path(SET QUORVEX_MODELS_DIR NORMALIZE "${PROJECT_SOURCE_DIR}/../shared/models")
if(IS_DIRECTORY "${QUORVEX_MODELS_DIR}")
    target_compile_definitions(quorvex_bench PRIVATE QUORVEX_MODELS_DIR="${QUORVEX_MODELS_DIR}")
endif()
