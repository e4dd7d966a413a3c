// ContentLoader - turns one file into a tree of world objects; called from any thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class Content;

class ContentLoader : public common::ReferenceObject {
 public:
  ContentLoader() = default;
  /// Not copyable, and neither are the loaders: each holds its own lock and reference count.
  ContentLoader(const ContentLoader&) = delete;
  ContentLoader& operator=(const ContentLoader&) = delete;
  ~ContentLoader() override;

  /// Loads file; every object made is named after name. Returns a new Content holding one
  /// reference for the caller, or null on failure (the base loads nothing).
  virtual Content* load(const char* name, const char* file);
  /// Drops one reference to the content; the last one releases its root.
  virtual void unload(Content* content);
};

}  // namespace engine
}  // namespace orvane
