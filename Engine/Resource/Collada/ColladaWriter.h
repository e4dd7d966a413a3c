// ColladaWriter - receives one COLLADA document from OpenCOLLADA and builds its world objects; the thread of one load.
#pragma once

#include <COLLADAFWFileInfo.h>
#include <COLLADAFWIWriter.h>
#include <COLLADAFWUniqueId.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Common/Memory/Map.h"

namespace orvane {
namespace engine {

class Appearance;
class Geometry;
class GeometrySet;
class LightComponent;
class RenderManager;
class RenderPass;
class TextureData;
class WorldManager;
class WorldObject;

/// Made for one load. OpenCOLLADA calls the write callbacks in an order of its own; the tables keep
/// what they convert by unique id (one reference each, dropped with the writer) so that later
/// callbacks and the effect-to-material binding at the end can find it. No exception leaves a callback.
class ColladaWriter : public COLLADAFW::IWriter {
 public:
  explicit ColladaWriter(WorldManager* worldManager);
  ColladaWriter(const ColladaWriter&) = delete;
  ColladaWriter& operator=(const ColladaWriter&) = delete;
  ~ColladaWriter() override;

  /// The root of the document's objects with one reference for the caller, or null when the document
  /// cannot be read (nothing of it is kept then).
  WorldObject* load(const char* name, const char* file);

  // What the generators read and record.
  const std::string& getName() const { return m_name; }
  const std::string& getDocumentDirectory() const { return m_documentDirectory; }
  WorldManager* getWorldManager() const { return m_worldManager; }
  /// Null once the world's renderer is gone.
  RenderManager* getRenderManager() const;
  Appearance* getAppearance(const COLLADAFW::UniqueId& id) const { return m_appearances.get(id); }
  GeometrySet* getGeometrySet(const COLLADAFW::UniqueId& id) const { return m_geometrySets.get(id); }
  LightComponent* getLightComponent(const COLLADAFW::UniqueId& id) const { return m_lightComponents.get(id); }
  RenderPass* getRenderPass(const COLLADAFW::UniqueId& id) const { return m_renderPasses.get(id); }
  TextureData* getTextureData(const COLLADAFW::UniqueId& id) const { return m_textureDatas.get(id); }
  void setMaterialSymbol(Geometry* geometry, const std::string& symbol) { m_materialSymbols[geometry] = symbol; }
  /// "" for a geometry without one.
  const std::string& getMaterialSymbol(Geometry* geometry) const;
  float getUnitScale() const { return m_unitScale; }

  // COLLADAFW::IWriter
  void cancel(const COLLADAFW::String& errorMessage) override;
  void start() override;
  void finish() override;
  bool writeGlobalAsset(const COLLADAFW::FileInfo* asset) override;
  bool writeScene(const COLLADAFW::Scene* scene) override;
  bool writeVisualScene(const COLLADAFW::VisualScene* visualScene) override;
  bool writeLibraryNodes(const COLLADAFW::LibraryNodes* libraryNodes) override;
  bool writeGeometry(const COLLADAFW::Geometry* geometry) override;
  bool writeMaterial(const COLLADAFW::Material* material) override;
  bool writeEffect(const COLLADAFW::Effect* effect) override;
  bool writeCamera(const COLLADAFW::Camera* camera) override;
  bool writeImage(const COLLADAFW::Image* image) override;
  bool writeLight(const COLLADAFW::Light* light) override;
  bool writeAnimation(const COLLADAFW::Animation* animation) override;
  bool writeAnimationList(const COLLADAFW::AnimationList* animationList) override;
  bool writeSkinControllerData(const COLLADAFW::SkinControllerData* skinControllerData) override;
  bool writeController(const COLLADAFW::Controller* controller) override;
  bool writeFormulas(const COLLADAFW::Formulas* formulas) override;
  bool writeKinematicsScene(const COLLADAFW::KinematicsScene* kinematicsScene) override;

 private:
  /// Runs one callback's work; an exception is logged and the object it was converting skipped.
  template <class Work>
  bool guarded(const char* callback, Work work);
  void clear();
  /// Appends each effect's render pass to the appearances of the materials that instantiate it.
  void bindEffectsToMaterials();
  /// Unit scale and up axis, once per document however many visual scenes it has.
  void applyDocumentFrame();
  void addVisualScene(const COLLADAFW::VisualScene& visualScene);

  WorldManager* m_worldManager;
  common::Map<COLLADAFW::UniqueId, Appearance*> m_appearances;
  common::Map<COLLADAFW::UniqueId, GeometrySet*> m_geometrySets;
  common::Map<COLLADAFW::UniqueId, LightComponent*> m_lightComponents;
  common::Map<COLLADAFW::UniqueId, RenderPass*> m_renderPasses;
  common::Map<COLLADAFW::UniqueId, TextureData*> m_textureDatas;
  /// (material, effect it instantiates), in the order the materials arrived.
  std::vector<std::pair<COLLADAFW::UniqueId, COLLADAFW::UniqueId>> m_materialBindings;
  std::map<Geometry*, std::string> m_materialSymbols;
  std::string m_name;
  std::string m_documentDirectory;
  /// Metres per document unit.
  float m_unitScale = 1.0f;
  bool m_renderPassFlag = false;
  COLLADAFW::FileInfo::UpAxisType m_upAxis = COLLADAFW::FileInfo::Y_UP;
  bool m_documentFrameApplied = false;
  WorldObject* m_root = nullptr;
};

}  // namespace engine
}  // namespace orvane
