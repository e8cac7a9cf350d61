# Where scripts/macos.sh installs the macOS toolchain, as that script decides it: KESTLE_ZIG_HOME
# from the environment, else the user's cache. Sets KESTLE_ZIG_HOME_DEFAULT.
if(DEFINED ENV{KESTLE_ZIG_HOME})
  set(KESTLE_ZIG_HOME_DEFAULT "$ENV{KESTLE_ZIG_HOME}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(KESTLE_ZIG_HOME_DEFAULT "$ENV{XDG_CACHE_HOME}/kestle/zig-0.11.0")
else()
  set(KESTLE_ZIG_HOME_DEFAULT "$ENV{HOME}/.cache/kestle/zig-0.11.0")
endif()
