# The web build's libraries (make web, docs/web.md): SDL2, Bullet, SQLite and Recast/Detour compiled for
# wasm by scripts/web-deps.sh into LARIAT_WEB_PREFIX, and the header-only ones (nlohmann-json, GLM, stb)
# from the system's include folder, copied there too so that no native header folder is searched.
set(LARIAT_WEB_PREFIX ${CMAKE_BINARY_DIR}/deps/prefix CACHE PATH "Where scripts/web-deps.sh put the wasm libraries")
foreach(lib SDL2 sqlite3 BulletCollision LinearMath Recast Detour DetourCrowd DetourTileCache)
  if(NOT EXISTS ${LARIAT_WEB_PREFIX}/lib/lib${lib}.a)
    message(FATAL_ERROR "${LARIAT_WEB_PREFIX}/lib/lib${lib}.a is missing: run scripts/web-deps.sh ${CMAKE_BINARY_DIR}/deps")
  endif()
endforeach()

# Everything, ours and theirs, is compiled with threads (the game's helper threads run as web
# workers), exceptions, and the tail calls the timed routines' symmetric transfer needs. The exceptions
# are the browser's own: emscripten's older kind sends every call that may throw through a script
# helper: with it the first picture came 0.2 to 0.6 s later (of about 3 s on a loaded machine) and the
# code was a tenth bigger.
set(LARIAT_WEB_EXCEPTIONS -fwasm-exceptions CACHE STRING "How thrown exceptions are compiled for wasm")
add_compile_options(-pthread ${LARIAT_WEB_EXCEPTIONS} -mtail-call)
# Clang 14 finds coroutines under std::experimental only (app/web/compat/coroutine) and says so each
# time; it also takes a timed routine that starts itself again for a function that calls itself forever.
set(LARIAT_WEB_WARNINGS -Wno-deprecated-experimental-coroutine -Wno-infinite-recursion)
add_link_options(-pthread ${LARIAT_WEB_EXCEPTIONS} -mtail-call)
# The C++ library's gaps (app/web/compat): first on the include path, for every target.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/app/web/compat)

function(lariat_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${LARIAT_WEB_PREFIX}/include")
  set(files)
  foreach(lib ${ARGN})
    list(APPEND files ${LARIAT_WEB_PREFIX}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

lariat_web_library(SQLite::SQLite3 sqlite3)
lariat_web_library(SDL2::SDL2 SDL2)
lariat_web_library(nlohmann_json::nlohmann_json)
lariat_web_library(glm::glm)
lariat_web_library(Threads::Threads)
lariat_web_library(lariat_web_bullet BulletCollision LinearMath)
set_property(TARGET lariat_web_bullet APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${LARIAT_WEB_PREFIX}/include/bullet)
lariat_web_library(lariat_web_recast Recast Detour DetourCrowd DetourTileCache)
set_property(TARGET lariat_web_recast APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
             ${LARIAT_WEB_PREFIX}/include/recastnavigation)
