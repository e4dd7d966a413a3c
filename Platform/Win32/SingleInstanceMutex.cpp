// SingleInstanceMutex - named mutex as an exclusive flock on a lock file; one thread per object.
#include "Win32/SingleInstanceMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvane {
namespace win32 {

namespace {

/// $XDG_RUNTIME_DIR when it names a folder; else /tmp, so that a second instance is still stopped.
std::string getRuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat status;
  if (runtime && *runtime && ::stat(runtime, &status) == 0 && S_ISDIR(status.st_mode)) return runtime;
  return "/tmp";
}

std::string toFileName(const std::string& name) {
  std::string fileName = name;
  for (char& c : fileName) {
    const bool safe = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    if (!safe) c = '_';
  }
  return fileName;
}

}  // namespace

std::string SingleInstanceMutex::getLockFilePath(const std::string& name) {
  return getRuntimeDirectory() + "/" + toFileName(name) + ".lock";
}

SingleInstanceMutex::SingleInstanceMutex(const std::string& name) {
  const std::string path = getLockFilePath(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    m_failure = path + ": " + std::strerror(errno);
    return;
  }
  // The lock belongs to this open file description, so a second object in this process is refused too.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    m_fd = fd;
    return;
  }
  m_alreadyExists = errno == EWOULDBLOCK;
  if (!m_alreadyExists) m_failure = path + ": " + std::strerror(errno);
  ::close(fd);
}

SingleInstanceMutex::~SingleInstanceMutex() { close(); }

void SingleInstanceMutex::close() {
  if (m_fd < 0) return;
  // The file stays: removing it could let a newcomer lock a fresh file while another waits on the old.
  ::flock(m_fd, LOCK_UN);
  ::close(m_fd);
  m_fd = -1;
}

}  // namespace win32
}  // namespace orvane
