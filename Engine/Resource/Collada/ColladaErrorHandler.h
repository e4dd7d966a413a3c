// ColladaErrorHandler - writes OpenCOLLADA's parse errors to the log; the thread of one load.
#pragma once

#include <COLLADASaxFWLIErrorHandler.h>

namespace orvane {
namespace engine {

/// Lets OpenCOLLADA go on after errors that are not critical; it stops by itself on critical ones.
class ColladaErrorHandler : public COLLADASaxFWL::IErrorHandler {
 public:
  explicit ColladaErrorHandler(const char* file);

  // COLLADASaxFWL::IErrorHandler
  bool handleError(const COLLADASaxFWL::IError* error) override;

  bool hadCriticalError() const { return m_criticalError; }

 private:
  const char* m_file;
  bool m_criticalError = false;
};

}  // namespace engine
}  // namespace orvane
