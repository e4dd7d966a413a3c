// ElementDump - the text of a render element's print: a header and indented "label: value" lines; any thread.
#pragma once

#include <cstddef>
#include <string>

#include "OVCommon/Log.h"
#include "OVCommon/StringUtil.h"

namespace orvane {
namespace engine {

/// The header goes at indent blanks, the property lines 8 deeper; write() logs it all as one
/// information entry, verbatim (nothing without a log).
class ElementDump {
 public:
  ElementDump(unsigned indent, const char* header)
      : m_text(std::string(indent, ' ') + header + ":\n"), m_lineIndent(indent + 8, ' ') {}

  void line(const char* label, const std::string& value) { m_text += m_lineIndent + label + ": " + value + "\n"; }
  template <class T>
  void value(const char* label, const T& value) {
    line(label, common::StringUtil::toString(value));
  }

  const std::string& getText() const { return m_text; }
  void write() const {
    if (common::Log* log = common::Log::get()) log->logText(common::Log::ENTRY_TYPE_INFORMATION, m_text);
  }

  /// names[value], or "" for a value outside the table.
  template <std::size_t N>
  static const char* name(const char* const (&names)[N], int value) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : "";
  }

 private:
  std::string m_text;
  std::string m_lineIndent;
};

}  // namespace engine
}  // namespace orvane
