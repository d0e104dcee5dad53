// libquelm_platform.so is made of the platform layers' archives, taken
// whole (platform/CMakeLists.txt); this file only gives the library a
// source of its own.
