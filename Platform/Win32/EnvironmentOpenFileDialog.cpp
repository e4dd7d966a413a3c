// EnvironmentOpenFileDialog - open-file dialog answered from ORVANE_OPEN_FILE; any thread.
#include "Win32/EnvironmentOpenFileDialog.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orvane {
namespace win32 {

namespace {

// Answers an open-file request from an environment variable, applying only the path checks that
// the request's flags ask for. The caller's path is written last, so a refusal leaves it
// untouched.
bool folderExists(const std::filesystem::path& file) {
  std::error_code error;
  // A bare name such as "a.dae" has no parent, so the current directory is checked instead.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  return std::filesystem::is_directory(folder, error);
}

bool fileExists(const std::filesystem::path& file) {
  // With an error code, a failed lookup yields false instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

}  // namespace

bool EnvironmentOpenFileDialog::show(const Request& request, std::string& path) {
  const char* chosen = std::getenv(VARIABLE);
  if (!chosen || !*chosen) return false;
  const std::filesystem::path file(chosen);
  if ((request.flags & OFN_PATHMUSTEXIST) && !folderExists(file)) return false;
  if ((request.flags & OFN_FILEMUSTEXIST) && !fileExists(file)) return false;
  path = chosen;
  return true;
}

}  // namespace win32
}  // namespace orvane
