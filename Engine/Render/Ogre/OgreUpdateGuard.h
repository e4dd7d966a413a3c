// OgreUpdateGuard - runs one element's OGRE update and logs an OGRE failure instead of passing it on; render thread.
#pragma once

#include <exception>
#include <string>

#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

/// Data from files (a duplicate name, a bad shader, a missing resource) must never stop the
/// render thread: the failing update is logged and skipped.
class OgreUpdateGuard {
 public:
  template <class Update>
  static void run(const std::string& elementName, Update update) {
    try {
      update();
    } catch (const std::exception& exception) {
      common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Update of '%s' failed: %s\n", elementName.c_str(),
                         exception.what());
    }
  }
};

}  // namespace engine
}  // namespace orvane
