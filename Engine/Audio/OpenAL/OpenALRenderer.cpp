// OpenALRenderer - devices, contexts, error capture and the OpenAL component classes.
#include "Engine/Audio/OpenAL/OpenALRenderer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Audio/AudioComponent.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/OpenAL/OpenALEnvironment.h"
#include "Engine/Audio/OpenAL/OpenALListener.h"
#include "Engine/Audio/OpenAL/OpenALSample.h"
#include "Engine/Audio/OpenAL/OpenALSource.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

// Runs the OpenAL back end: initialize joins the users of ALUT, findDevices lists the devices,
// activateDevice opens one with its context, and shutdown leaves ALUT again. The context made
// current here is the one that the listener, environment, samples and sources write to. The create
// methods supply the OpenAL classes for those components. Errors are collected in captureALError,
// which takes the ALUT lock itself and therefore must not be called with that lock held.
OpenALRenderer::~OpenALRenderer() {
  if (getAudioManager()) OpenALRenderer::shutdown();
}

namespace {

/// Back ends between their initialize and shutdown; guarded by the ALUT lock.
int alutUsers = 0;

}  // namespace

std::mutex& OpenALRenderer::getAlutLock() {
  static std::mutex lock;
  return lock;
}

void OpenALRenderer::initialize(AudioManager* manager) {
  {
    // Lock: ALUT lock.
    std::lock_guard<std::mutex> lock(getAlutLock());
    // m_alutUser keeps a repeated initialize from counting twice. With two back ends the count
    // goes 0, 1, 2 and only the first step initialises ALUT; on the way down only the step from 1
    // to 0 exits it.
    if (!m_alutUser && alutUsers++ == 0) alutInitWithoutContext(nullptr, nullptr);
    m_alutUser = true;
  }
  // Placed after the block because the capture locks the same non-recursive mutex and would
  // deadlock inside it.
  captureError();
  AudioRenderer::initialize(manager);
}

void OpenALRenderer::shutdown() {
  // The base class shuts down first, while ALUT is still initialised.
  AudioRenderer::shutdown();
  {
    // Lock: ALUT lock.
    std::lock_guard<std::mutex> lock(getAlutLock());
    if (m_alutUser && --alutUsers == 0) alutExit();
    m_alutUser = false;
  }
  captureError();
}

void OpenALRenderer::captureError() { captureALError(); }

// Fetching an error also clears it in the library, so the code is kept in the matching m_last
// member. A call that finds no error leaves those members alone, so they hold the latest error and
// not the latest status.
int OpenALRenderer::captureALError() {
  ALenum alut = ALUT_ERROR_NO_ERROR;
  {
    // Lock: ALUT lock.
    std::lock_guard<std::mutex> lock(getAlutLock());
    alut = alutGetError();
  }
  if (alut != ALUT_ERROR_NO_ERROR) {
    m_lastAlutError.exchange(alut);
    Log::write(Log::ENTRY_TYPE_WARNING, "ALUT error encountered: %s", alutGetErrorString(alut));
  }
  // The ALC error belongs to a device, which is reached here through the current context; without
  // a context this step is skipped.
  if (ALCcontext* context = alcGetCurrentContext()) {
    const ALCenum alc = alcGetError(alcGetContextsDevice(context));
    if (alc != ALC_NO_ERROR) m_lastAlcError.exchange(alc);
  }
  const ALenum al = alGetError();
  if (al != AL_NO_ERROR) m_lastAlError.exchange(al);
  return al;
}

void OpenALRenderer::findDevices() {
  // Lock: device lock.
  std::lock_guard<const common::Mutex> lock(getDeviceLock());
  const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
  captureError();
  const ALCchar* defaultName =
      alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER : ALC_DEFAULT_DEVICE_SPECIFIER);
  captureError();
  // Copied so that the comparison below does not depend on the library's string surviving the next
  // alcGetString call.
  const std::string defaultDevice = defaultName ? defaultName : "";
  const ALCchar* list = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
  captureError();
  std::vector<std::string> names;
  const int defaultIndex = readDeviceList(list, defaultName ? defaultDevice.c_str() : nullptr, names);
  setDevices(std::move(names), defaultIndex);
}

int OpenALRenderer::readDeviceList(const char* list, const char* defaultName, std::vector<std::string>& names) {
  names.clear();
  int defaultIndex = NO_DEVICE;
  // Each step jumps past a name and its terminator. A list holding "A", "B" and the closing empty
  // name, with "B" as default, gives two names and index 1; a null or empty list gives no names
  // and NO_DEVICE.
  for (const char* name = list; name && *name; name += std::strlen(name) + 1) {
    // A later equal name wins.
    if (defaultName && std::strcmp(defaultName, name) == 0) defaultIndex = static_cast<int>(names.size());
    names.emplace_back(name);
  }
  return defaultIndex;
}

AudioSource* OpenALRenderer::createSource(const char* name) { return new OpenALSource(name); }

AudioListener* OpenALRenderer::createListener(const char* name) { return new OpenALListener(name); }

AudioEnvironment* OpenALRenderer::createEnvironment(const char* name) { return new OpenALEnvironment(name); }

AudioSample* OpenALRenderer::createSample(const char* name) {
  return getAudioManager() ? new OpenALSample(name, *getAudioManager()) : nullptr;
}

void OpenALRenderer::addSource(AudioSource* source) {
  // A source that is already valid is left as it is, so adding it again does not disturb its
  // playback.
  if (source && !source->isValid()) source->activate();
}

void OpenALRenderer::removeSource(AudioSource* source) {
  auto* openAL = dynamic_cast<OpenALSource*>(source);
  if (!openAL) return;
  // A playing or paused source plays on until it is destroyed.
  const AudioSource::State state = openAL->getState();
  // Only the library's source is freed. The object stays, and activating it later generates a new
  // one.
  if (state == AudioSource::STATE_INITIAL || state == AudioSource::STATE_STOPPED) openAL->deleteSource();
}

void OpenALRenderer::activateListener(AudioListener* listener) { activateComponent(listener); }

void OpenALRenderer::activateEnvironment(AudioEnvironment* environment) { activateComponent(environment); }

void OpenALRenderer::activateComponent(AudioComponent* component) {
  if (component) {
    component->activate();
    return;
  }
  // The silence lasts until a listener or environment next applies its gain, which overwrites this
  // value.
  alListenerf(AL_GAIN, 0.0f);
  captureError();
}

// The old device is closed before the new one is opened, so a failed open leaves no device active.
// NO_DEVICE just closes, and with an empty device list nothing changes.
void OpenALRenderer::activateDevice(int device) {
  if (getNumDevices() == 0) return;
  closeCurrentDevice();
  if (device != NO_DEVICE && !openDevice(device)) clearActiveDevice();
}

void OpenALRenderer::closeCurrentDevice() {
  ALCcontext* context = alcGetCurrentContext();
  captureError();
  if (!context) return;
  // The device must be fetched while the context still exists. The teardown then runs inwards out:
  // a context should not be current when destroyed, and a device cannot be closed while it still
  // has contexts.
  ALCdevice* device = alcGetContextsDevice(context);
  captureError();
  alcMakeContextCurrent(nullptr);
  captureError();
  alcDestroyContext(context);
  captureError();
  alcCloseDevice(device);
  captureError();
}

// Device, context and current context are acquired in turn, and each failure releases what the
// earlier steps acquired, in reverse order.
bool OpenALRenderer::openDevice(int index) {
  const std::string name = getDeviceName(index);
  ALCdevice* device = alcOpenDevice(name.c_str());
  captureError();
  if (!device) {
    Log::write(Log::ENTRY_TYPE_ERROR, "Cannot open the audio device \"%s\".\n", name.c_str());
    return false;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  captureError();
  if (!context) {
    Log::write(Log::ENTRY_TYPE_ERROR, "Cannot create an audio context on the device \"%s\".\n", name.c_str());
    alcCloseDevice(device);
    captureError();
    return false;
  }
  const bool current = alcMakeContextCurrent(context) == ALC_TRUE;
  captureError();
  if (!current) {
    Log::write(Log::ENTRY_TYPE_ERROR, "Cannot make the audio context of the device \"%s\" current.\n", name.c_str());
    alcDestroyContext(context);
    alcCloseDevice(device);
    captureError();
    return false;
  }
  return true;
}

}  // namespace engine
}  // namespace orvane
