# The libraries of the browser build (emscripten). Header-only ones come from their Debian
# packages, linked into one staging folder so the host's /usr/include stays off the include path;
# the physics libraries are built from Debian's source package by tools/web/build-bullet.sh.
set(KELVO_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "Folder of the browser build's libraries")
set(staged "${KELVO_WEB_DEPS}/include")
file(MAKE_DIRECTORY "${staged}")
foreach(folder fmt glm nlohmann stb)
    if(NOT EXISTS "${staged}/${folder}")
        file(CREATE_LINK "/usr/include/${folder}" "${staged}/${folder}" SYMBOLIC)
    endif()
endforeach()

function(kelvo_web_headers name)
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()
kelvo_web_headers(fmt::fmt "${staged}")
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
kelvo_web_headers(glm::glm "${staged}")
kelvo_web_headers(nlohmann_json::nlohmann_json "${staged}")
kelvo_web_headers(PkgConfig::STB "${staged}/stb")

set(bullet "${KELVO_WEB_DEPS}/bullet")
if(NOT EXISTS "${bullet}/lib/libBulletDynamics.a")
    message(FATAL_ERROR "No physics libraries in ${bullet}: `make web` builds them first")
endif()
kelvo_web_headers(PkgConfig::BULLET "${bullet}/include")
set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_LINK_LIBRARIES
    "${bullet}/lib/libBulletDynamics.a;${bullet}/lib/libBulletCollision.a;${bullet}/lib/libLinearMath.a")

# <coroutine> comes from engine/web/compat. Exceptions are on, as on the desktop (content errors).
# No WebAssembly tail calls: the tasks need none (their hand-overs run in the scheduler's loop), and
# browsers and Node releases without them can run the page.
target_include_directories(kelvo_options BEFORE INTERFACE "${PROJECT_SOURCE_DIR}/engine/web/compat")
target_compile_options(kelvo_options INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_options(kelvo_options INTERFACE -fexceptions)
