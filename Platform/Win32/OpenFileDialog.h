// OpenFileDialog - the system's open-file dialog (GetOpenFileName) as an interface; any thread, one dialog at a time.
#pragma once

#include <string>
#include <vector>

namespace orvane {
namespace win32 {

// Flags of a request, with the values of Windows' OFN_* flags.
constexpr unsigned OFN_NOCHANGEDIR = 0x00000008;  ///< keep the current directory (ours never change it)
constexpr unsigned OFN_PATHMUSTEXIST = 0x00000800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x00001000;
constexpr unsigned OFN_DONTADDTORECENT = 0x02000000;  ///< keep the file out of the recent documents

/// Asks the user for one existing file to open.
class OpenFileDialog {
 public:
  struct Filter {
    std::string name;     ///< e.g. "COLLADA"
    std::string pattern;  ///< e.g. "*.DAE"
  };
  struct Request {
    std::vector<Filter> filters;
    int selectedFilter = 0;  ///< index into filters
    unsigned flags = 0;      ///< OFN_* flags
  };

  virtual ~OpenFileDialog() = default;

  /// Blocks the calling thread until the user has chosen; true with the chosen path, false when
  /// the dialog was cancelled or failed (path unchanged then).
  virtual bool show(const Request& request, std::string& path) = 0;

  /// The process's dialog: the one last given to setCurrent, else an EnvironmentOpenFileDialog.
  static OpenFileDialog* getCurrent();
  /// Makes dialog the process's dialog (null for the default) and returns the previous one set.
  /// The caller keeps ownership and must keep it alive while it is current.
  static OpenFileDialog* setCurrent(OpenFileDialog* dialog);
};

}  // namespace win32
}  // namespace orvane
