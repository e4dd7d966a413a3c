// GLLibraryPin - test helper: keeps GL and Mesa's software driver loaded for the life of the process; any thread.
#pragma once

#include <dlfcn.h>

#include <string>

namespace orvane {
namespace testing {

/// OGRE's shutdown unloads its plug-ins and with them libGL and Mesa's software driver;
/// LeakSanitizer then reports what the globals of those libraries held as leaks of unknown modules.
/// A test that starts OGRE calls keepLoaded first, so both stay loaded until the process ends.
class GLLibraryPin {
 public:
  static void keepLoaded() {
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_NODELETE);
    if (!gl) return;
    // The software driver lives in the "dri" folder beside libGL.
    Dl_info info;
    void* symbol = dlsym(gl, "glXGetProcAddress");
    if (!symbol || !dladdr(symbol, &info) || !info.dli_fname) return;
    std::string driver = info.dli_fname;
    driver = driver.substr(0, driver.find_last_of('/') + 1) + "dri/swrast_dri.so";
    dlopen(driver.c_str(), RTLD_NOW | RTLD_NODELETE);
  }
};

}  // namespace testing
}  // namespace orvane
