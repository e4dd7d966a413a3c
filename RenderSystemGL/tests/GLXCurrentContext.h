// GLXCurrentContext - what GLX has current on the calling thread, kept apart from OGRE's headers; test thread.
#pragma once

namespace orvane {
namespace testing {

/// The calling thread's current GLX context, or null.
void* getCurrentGLXContext();
/// Leaves the calling thread without a current context.
void releaseCurrentGLXContext();

}  // namespace testing
}  // namespace orvane
