// EnvironmentOpenFileDialog - the default open-file dialog: the user's choice is a setting; any thread.
#pragma once

#include "Win32/OpenFileDialog.h"

namespace orvane {
namespace win32 {

/// Answers every dialog with the path in the environment variable ORVANE_OPEN_FILE, read at each
/// show: unset or empty is a cancelled dialog. OFN_FILEMUSTEXIST refuses a path that is not an
/// existing file, OFN_PATHMUSTEXIST one whose folder does not exist; filters choose nothing here.
class EnvironmentOpenFileDialog : public OpenFileDialog {
 public:
  static constexpr const char* VARIABLE = "ORVANE_OPEN_FILE";

  // OpenFileDialog
  bool show(const Request& request, std::string& path) override;
};

}  // namespace win32
}  // namespace orvane
