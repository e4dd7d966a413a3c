// OpenALRenderer - the audio back end on OpenAL and ALUT; any thread against the process-wide context.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Audio/AudioRenderer.h"

namespace orvane {
namespace engine {

class AudioComponent;

/// ALUT is initialised without a context; a device opens when the application selects one.
/// ALUT keeps its error in an unguarded global, so every ALUT call goes through the ALUT lock (a leaf).
/// ALUT is process-wide: it is initialised for the first back end that needs it and left for the last.
class OpenALRenderer : public AudioRenderer {
 public:
  OpenALRenderer() = default;
  /// Shuts down first when still initialised.
  ~OpenALRenderer() override;

  /// captureError that also returns the AL error code it fetched (0 for none).
  int captureALError();
  /// The ALUT lock, for the samples' ALUT loads.
  static std::mutex& getAlutLock();

  int getLastAlutError() const { return m_lastAlutError; }
  int getLastAlcError() const { return m_lastAlcError; }
  int getLastAlError() const { return m_lastAlError; }

  // AudioRenderer
  void findDevices() override;
  void captureError() override;
  void initialize(AudioManager* manager) override;
  void shutdown() override;
  AudioSource* createSource(const char* name) override;
  AudioListener* createListener(const char* name) override;
  AudioEnvironment* createEnvironment(const char* name) override;
  AudioSample* createSample(const char* name) override;
  void addSource(AudioSource* source) override;
  void removeSource(AudioSource* source) override;
  void activateListener(AudioListener* listener) override;
  void activateEnvironment(AudioEnvironment* environment) override;
  void activateDevice(int device) override;

 protected:
  /// Reads a list of NUL-terminated names ended by an empty one into names; the index of the last
  /// name equal to defaultName, or NO_DEVICE.
  static int readDeviceList(const char* list, const char* defaultName, std::vector<std::string>& names);

 private:
  /// With a null component the listener falls silent.
  void activateComponent(AudioComponent* component);
  void closeCurrentDevice();
  /// Logs and releases what was opened; false on failure.
  bool openDevice(int device);

  /// Whether this back end counts among ALUT's users.
  bool m_alutUser = false;
  std::atomic<int> m_lastAlutError{0};
  std::atomic<int> m_lastAlcError{0};
  std::atomic<int> m_lastAlError{0};
};

}  // namespace engine
}  // namespace orvane
