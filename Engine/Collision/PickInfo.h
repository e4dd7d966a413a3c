// PickInfo - the hits of one pick, nearest first when sorted; made by the picking thread, then read by its caller.
#pragma once

#include "Common/Memory/List.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class PickDetails;

/// Holds one reference on each hit. The geometry-pick flag is carried for the consumer only.
class PickInfo : public common::ReferenceObject {
 public:
  explicit PickInfo(bool isGeometryPick);
  PickInfo(const PickInfo&) = delete;
  PickInfo& operator=(const PickInfo&) = delete;
  ~PickInfo() override;

  unsigned int numPickDetails() const { return m_pickDetails.getSize(); }
  /// Null when index is not below the count.
  PickDetails* getPickDetails(unsigned int index) const;
  /// Appends, taking a reference.
  void addPickDetails(PickDetails* details);
  void clearPickDetails();
  bool isGeometryPick() const { return m_isGeometryPick; }

 private:
  common::List<PickDetails*> m_pickDetails;
  bool m_isGeometryPick;
};

}  // namespace engine
}  // namespace orvane
