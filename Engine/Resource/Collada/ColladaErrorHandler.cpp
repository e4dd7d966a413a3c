// ColladaErrorHandler - OpenCOLLADA's errors as log entries; the thread of one load.
#include "Engine/Resource/Collada/ColladaErrorHandler.h"

#include <COLLADASaxFWLIError.h>

#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

ColladaErrorHandler::ColladaErrorHandler(const char* file) : m_file(file) {}

bool ColladaErrorHandler::handleError(const COLLADASaxFWL::IError* error) {
  if (!error) return false;
  const bool critical = error->getSeverity() == COLLADASaxFWL::IError::SEVERITY_CRITICAL;
  m_criticalError = m_criticalError || critical;
  common::Log::write(critical ? common::Log::ENTRY_TYPE_ERROR : common::Log::ENTRY_TYPE_WARNING,
                     "ColladaLoader. %s: %s", m_file, error->getFullErrorMessage().c_str());
  return false;
}

}  // namespace engine
}  // namespace orvane
