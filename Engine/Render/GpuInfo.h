// GpuInfo - what the graphics card reports about itself; written on the render thread, read by the application.
#pragma once

#include <string>

namespace orvane {
namespace engine {

/// Plain values, copied by value; -1 where the card does not say.
class GpuInfo {
 public:
  /// OGRE's vendor numbers 1 to 10 minus one.
  enum GpuVendor {
    GPU_VENDOR_NONE = -1,
    GPU_VENDOR_NVIDIA = 0,
    GPU_VENDOR_ATI = 1,
    GPU_VENDOR_INTEL = 2,
    GPU_VENDOR_IMAGINATION_TECHNOLOGIES = 3,
    GPU_VENDOR_APPLE = 4,
    GPU_VENDOR_NOKIA = 5,
    GPU_VENDOR_MS_SOFTWARE = 6,
    GPU_VENDOR_MS_WARP = 7,
    GPU_VENDOR_ARM = 8,
    GPU_VENDOR_QUALCOMM = 9,
    NUM_GPU_VENDORS
  };

  void setDeviceName(const char* name) { m_deviceName = name; }
  const char* getDeviceName() const { return m_deviceName.c_str(); }
  void setDriverVersion(const char* version) { m_driverVersion = version; }
  const char* getDriverVersion() const { return m_driverVersion.c_str(); }
  void setShaderModel(const char* model) { m_shaderModel = model; }
  const char* getShaderModel() const { return m_shaderModel.c_str(); }
  void setGpuVendor(GpuVendor vendor) { m_vendor = vendor; }
  GpuVendor getGpuVendor() const { return m_vendor; }
  /// Kilobytes.
  void setTotalAvailableGpuMemory(int kilobytes) { m_totalAvailableMemory = kilobytes; }
  int getTotalAvailableGpuMemory() const { return m_totalAvailableMemory; }
  void setCurrentAvailableGpuMemory(int kilobytes) { m_currentAvailableMemory = kilobytes; }
  int getCurrentAvailableGpuMemory() const { return m_currentAvailableMemory; }

 private:
  std::string m_deviceName;
  std::string m_driverVersion;
  std::string m_shaderModel;
  GpuVendor m_vendor = GPU_VENDOR_NONE;
  int m_totalAvailableMemory = -1;
  int m_currentAvailableMemory = -1;
};

}  // namespace engine
}  // namespace orvane
