// AddRemoveOp - a deferred add or remove of an element in a list of the back end, replayed on the render thread;
// made on any thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// Holds one reference on the element from construction to destruction; the owner of the queue
/// interprets it. T is a pointer to a ReferenceObject subclass.
template <class T>
class AddRemoveOp : public common::ReferenceObject {
 public:
  /// 0xFFFFFFFF appends.
  static constexpr unsigned int INDEX_APPEND = 0xFFFFFFFF;

  AddRemoveOp(T element, bool add, unsigned int index) : m_element(element), m_add(add), m_index(index) {
    m_element->addReference();
  }
  AddRemoveOp(const AddRemoveOp&) = delete;
  AddRemoveOp& operator=(const AddRemoveOp&) = delete;
  ~AddRemoveOp() override { m_element->removeReference(); }

  T getElement() const { return m_element; }
  bool isAdd() const { return m_add; }
  unsigned int getIndex() const { return m_index; }

 private:
  T m_element;
  bool m_add;
  unsigned int m_index;
};

}  // namespace engine
}  // namespace orvane
