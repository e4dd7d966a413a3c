// RenderTechnique - a group of render components identified by a type number; render thread, registerType any thread.
#pragma once

#include "Common/Memory/List.h"
#include "Engine/World/RegisterTypeUtil.h"

namespace orvane {
namespace engine {

class RenderComponent;
class Renderer;

/// The renderer tells the technique of each render component's type about that component when it
/// registers it. Not reference counted: the renderer owns its techniques.
class RenderTechnique {
 public:
  /// Built-in types; further ones come from registerType.
  /// Fixed to int: registered types lie beyond the named values.
  enum Type : int { TYPE_NONE = -1, TYPE_DEFAULT = 0, NUM_TYPES };

  explicit RenderTechnique(Type const& type);
  RenderTechnique(const RenderTechnique&) = delete;
  RenderTechnique& operator=(const RenderTechnique&) = delete;
  /// Drops the references on the components still held.
  virtual ~RenderTechnique();

  // Frame hooks on the render thread; nothing in the base.
  virtual void initialize();
  virtual void startFrame();
  virtual void endFrame();
  /// Appends with one reference and makes this the component's technique.
  virtual void addRenderComponent(Renderer* renderer, RenderComponent* component);
  /// Drops the component's reference and clears its technique.
  virtual void removeRenderComponent(Renderer* renderer, RenderComponent* component);
  /// index must be below the count.
  virtual RenderComponent* getRenderComponent(unsigned index) const;
  virtual unsigned getNumRenderComponents() const;

  Type const& getType() const { return m_type; }

  /// A type number no earlier call returned: 3 first, then one more each call.
  static Type registerType();

 private:
  common::List<RenderComponent*> m_renderComponents;
  Type m_type;

  static RegisterTypeUtil<Type> m_typeRegistrar;
};

}  // namespace engine
}  // namespace orvane
