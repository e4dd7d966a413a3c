// TextFile - bounded reading of regular files only, through POSIX calls that never block on a FIFO; any thread.
#include "OVCommon/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvane {
namespace common {

namespace {

/// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (m_descriptor >= 0) ::close(m_descriptor);
  }
  int get() const { return m_descriptor; }

 private:
  int m_descriptor;
};

}  // namespace

bool TextFile::exists(const std::string& fileName) {
  struct stat status;
  return ::stat(fileName.c_str(), &status) == 0;
}

bool TextFile::read(const std::string& fileName, size_t maxBytes, std::string& contents, std::string& refusal) {
  contents.clear();
  // Without blocking: opening a FIFO for reading would wait for a writer.
  Descriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    refusal = std::strerror(errno);
    return false;
  }
  struct stat status;
  if (::fstat(file.get(), &status) != 0) {
    refusal = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    refusal = S_ISDIR(status.st_mode) ? "it is a directory" : "it is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(status.st_size) > maxBytes) {
    refusal = "it is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  // One byte beyond the limit tells a file that grew since.
  contents.resize(maxBytes + 1);
  size_t total = 0;
  while (total < contents.size()) {
    const ssize_t count = ::read(file.get(), &contents[total], contents.size() - total);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      refusal = std::strerror(errno);
      contents.clear();
      return false;
    }
    if (count == 0) break;
    total += static_cast<size_t>(count);
  }
  if (total > maxBytes) {
    refusal = "it is larger than " + std::to_string(maxBytes) + " bytes";
    contents.clear();
    return false;
  }
  contents.resize(total);
  return true;
}

}  // namespace common
}  // namespace orvane
