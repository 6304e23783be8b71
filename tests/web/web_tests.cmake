# The web page in headless Chromium against the program, registered only where emscripten, Chromium and
# Node.js are there: a fixture builds the page with scripts/web below this build directory, then each
# group of cases loads it from a server on 127.0.0.1 and compares it with the program's runs.
find_program(QUORVEX_EMXX em++)
find_program(QUORVEX_CHROMIUM NAMES chromium chromium-browser google-chrome)
find_program(QUORVEX_NODE NAMES node nodejs)
if(QUORVEX_EMXX AND QUORVEX_CHROMIUM AND QUORVEX_NODE)
    set(QUORVEX_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/web-page)
    add_test(NAME e2e.web_build COMMAND ${CMAKE_COMMAND} -E env QUORVEX_WEB_BUILD_DIR=${QUORVEX_WEB_PAGE_DIR}
        QUORVEX_SKIP_INSTALL=1 bash ${PROJECT_SOURCE_DIR}/scripts/web)
    set_tests_properties(e2e.web_build PROPERTIES FIXTURES_SETUP web_page TIMEOUT 1200)
    set(QUORVEX_WEB_MODELS "")
    if(IS_DIRECTORY "${QUORVEX_MODELS_DIR}")
        set(QUORVEX_WEB_MODELS ${QUORVEX_MODELS_DIR})
    endif()
    foreach(group pixels input files query)
        add_test(NAME e2e.web_${group} COMMAND ${QUORVEX_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/web_test.mjs ${group}
            $<TARGET_FILE:quorvex> ${QUORVEX_WEB_PAGE_DIR} ${CMAKE_BINARY_DIR}/web-tests ${QUORVEX_WEB_MODELS})
        set_tests_properties(e2e.web_${group} PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 300
            ENVIRONMENT QUORVEX_CHROMIUM=${QUORVEX_CHROMIUM})
    endforeach()
else()
    message(STATUS "emscripten, Chromium or Node.js is missing: the web page's tests are not registered")
endif()
