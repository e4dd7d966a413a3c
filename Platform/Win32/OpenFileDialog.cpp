// OpenFileDialog - the process's current dialog; any thread.
#include "Win32/OpenFileDialog.h"

#include <atomic>

#include "Win32/EnvironmentOpenFileDialog.h"

namespace orvane {
namespace win32 {

namespace {
std::atomic<OpenFileDialog*> g_current{nullptr};
}  // namespace

OpenFileDialog* OpenFileDialog::getCurrent() {
  static EnvironmentOpenFileDialog defaultDialog;
  OpenFileDialog* current = g_current.load();
  return current ? current : &defaultDialog;
}

OpenFileDialog* OpenFileDialog::setCurrent(OpenFileDialog* dialog) { return g_current.exchange(dialog); }

}  // namespace win32
}  // namespace orvane
